// These tests build as one unit so that their common headers are parsed once.
#include "TimeSeriesTests.cpp"
#include "WidgetsTests.cpp"
