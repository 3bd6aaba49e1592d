// These tests build as one unit so that their common headers are parsed once.
#include "ComputationTests.cpp"
#include "ContTests.cpp"
#include "DynamicsTests.cpp"
#include "EventQueueOrderTests.cpp"
