// These sources build as one unit so that their common headers are parsed once.
#include "DiagramBounding.cpp"
#include "editor/DiagramPaging.cpp"
#include "editor/DiagramToolbox.cpp"
#include "editor/Moving.cpp"
#include "primitives/ColorModule.cpp"
