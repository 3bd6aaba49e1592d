// These sources build as one unit so that their common headers are parsed once.
#include "charts/AxisProtoModel.cpp"
#include "layers/CurveLayer.cpp"
#include "layers/LayerXml.cpp"
#include "text/ModelNode.cpp"
