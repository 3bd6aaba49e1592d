// These sources build as one unit so that their common headers are parsed once.
#include "cld/CldLayers.cpp"
#include "layers/ImageLayer.cpp"
#include "layers/LabelLayer.cpp"
#include "layers/ShapeLayer.cpp"
#include "model/SfmLayers.cpp"
#include "model/stocks/StockLayer.cpp"
