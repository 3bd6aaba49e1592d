// These sources build as one unit so that their common headers are parsed once.
#include "BlockTermCodes.cpp"
#include "OperandEvaluators.cpp"
#include "StreamExprCodes.cpp"
