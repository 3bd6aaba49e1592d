// These sources build as one unit so that their common headers are parsed once.
#include "PlotModelBase.cpp"
#include "PlotProtoModel.cpp"
