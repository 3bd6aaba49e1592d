// These tests build as one unit so that their common headers are parsed once.
#include "PolygonalCurveTests.cpp"
#include "PolygonalHandlerTests.cpp"
#include "PolygonalRoutingTests.cpp"
