// These sources build as one unit so that their common headers are parsed once.
#include "charts/ChartArea.cpp"
#include "charts/PlotContentsEventArgs.cpp"
#include "layers/PolygonalLayer.cpp"
