// These support files build as one unit so that their common headers are parsed once.
#include "ShapeNodes.cpp"
#include "SimulationSupport.cpp"
