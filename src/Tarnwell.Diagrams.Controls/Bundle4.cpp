// These sources build as one unit so that their common headers are parsed once.
#include "DiagramTransform.cpp"
#include "rendering/PathGeometry.cpp"
