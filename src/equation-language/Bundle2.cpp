// These sources build as one unit so that their common headers are parsed once.
#include "computations/report/CompSystemDescriptor.cpp"
#include "compiler/SyntacticCompiler.cpp"
