// These sources build as one unit so that their common headers are parsed once.
#include "ConnectingArc.cpp"
#include "ConnectingCurve.cpp"
#include "ConnectingSegment.cpp"
