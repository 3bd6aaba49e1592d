// These sources build as one unit so that their common headers are parsed once.
#include "cld/CldNodes.cpp"
#include "model/stocks/FlowLayer.cpp"
#include "nodes/ConnectingNode.cpp"
#include "nodes/CurveNode.cpp"
#include "nodes/PolygonalNode.cpp"
#include "nodes/ReferenceNode.cpp"
