// These sources build as one unit so that their common headers are parsed once.
#include "ResultGenerator.cpp"
#include "ScalarGenerator.cpp"
#include "TableGenerator.cpp"
