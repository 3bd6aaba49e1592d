// These tests build as one unit so that their common headers are parsed once.
#include "ConnectableEntryTests.cpp"
#include "ConnectingArcTests.cpp"
#include "ConnectingSegmentTests.cpp"
