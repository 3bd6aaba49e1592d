// These sources build as one unit so that their common headers are parsed once.
#include "charts/PlotLayer.cpp"
#include "layers/Layer.cpp"
