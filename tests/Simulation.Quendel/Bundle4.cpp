// These tests build as one unit so that their common headers are parsed once.
#include "EventQueueTests.cpp"
#include "SDTests.cpp"
#include "SignalTests.cpp"
#include "VarTests.cpp"
