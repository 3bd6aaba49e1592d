// These sources build as one unit so that their common headers are parsed once.
#include "sd/IntegGenerator.cpp"
#include "terms/OperatorCode.cpp"
#include "terms/TermEvaluators.cpp"
#include "blocks/TransactBlockGenerators.cpp"
