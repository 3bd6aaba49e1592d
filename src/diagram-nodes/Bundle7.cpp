// These sources build as one unit so that their common headers are parsed once.
#include "model/stocks/FlowParameters.cpp"
#include "model/stocks/RateModelNotifier.cpp"
#include "text/ModelNavigator.cpp"
