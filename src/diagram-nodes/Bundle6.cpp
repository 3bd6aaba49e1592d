// These sources build as one unit so that their common headers are parsed once.
#include "charts/AxisNode.cpp"
#include "nodes/FrameNode.cpp"
#include "nodes/ImageNode.cpp"
#include "nodes/ShapeNode.cpp"
#include "nodes/TextNode.cpp"
