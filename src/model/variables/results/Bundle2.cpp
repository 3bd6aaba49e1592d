// These sources build as one unit so that their common headers are parsed once.
#include "ResultSimulation.cpp"
#include "ResultSystemProjector.cpp"
