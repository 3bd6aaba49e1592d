// These sources build as one unit so that their common headers are parsed once.
#include "ManipulatorWrapper.cpp"
#include "PolygonalArea.cpp"
#include "PolygonalCurve.cpp"
#include "PolygonalHandlers.cpp"
#include "PolygonalParameter.cpp"
