// These tests build as one unit so that their common headers are parsed once.
#include "ActionLoggerTests.cpp"
#include "AdapterTests.cpp"
#include "LoggingNameTests.cpp"
