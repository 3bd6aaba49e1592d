// These sources build as one unit so that their common headers are parsed once.
#include "ModelEquationContent.cpp"
#include "pickers/NameLocationControl.cpp"
