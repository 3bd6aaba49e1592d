// These sources build as one unit so that their common headers are parsed once.
#include "blocks/BlockTermCodes.cpp"
#include "blocks/OperandEvaluators.cpp"
#include "blocks/StreamExprCodes.cpp"
#include "codes/GenericCodes.cpp"
