// These tests build as one unit so that their common headers are parsed once.
#include "operations/OperationFrameworkTests.cpp"
#include "reactive/ReactiveTests.cpp"
