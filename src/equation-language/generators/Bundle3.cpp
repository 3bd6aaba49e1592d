// These sources build as one unit so that their common headers are parsed once.
#include "evaluators/ScalarKinds.cpp"
#include "exprs/IntegerTimingStatsAddGenerator.cpp"
#include "exprs/NumericPolyGenerator.cpp"
