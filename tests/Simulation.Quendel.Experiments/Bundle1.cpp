// These tests build as one unit so that their common headers are parsed once.
#include "ExperimentTests.cpp"
#include "HistogramTests.cpp"
#include "IterationTests.cpp"
#include "ThreadPoolShutdownTests.cpp"
