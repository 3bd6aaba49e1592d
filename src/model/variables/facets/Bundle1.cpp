// These sources build as one unit so that their common headers are parsed once.
#include "Defined.cpp"
#include "Dependent.cpp"
#include "Generated.cpp"
#include "PhantomVariable.cpp"
