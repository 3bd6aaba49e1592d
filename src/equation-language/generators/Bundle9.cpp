// These sources build as one unit so that their common headers are parsed once.
#include "resources/BlockStatisticTermCodes.cpp"
#include "resources/StatisticDynamicsCodes.cpp"
#include "resources/StatisticValueEvaluator.cpp"
