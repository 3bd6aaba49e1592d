// These tests build as one unit so that their common headers are parsed once.
#include "ProjectorTests.cpp"
#include "ReprojectionTests.cpp"
