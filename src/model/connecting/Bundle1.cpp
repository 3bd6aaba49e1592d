// These sources build as one unit so that their common headers are parsed once.
#include "ConnectingArc.cpp"
#include "ConnectingCurve.cpp"
#include "ConnectingSegment.cpp"
#include "polygonal/ManipulatorWrapper.cpp"
#include "polygonal/PolygonalArea.cpp"
#include "polygonal/PolygonalCurve.cpp"
#include "polygonal/PolygonalHandlers.cpp"
#include "polygonal/PolygonalParameter.cpp"
