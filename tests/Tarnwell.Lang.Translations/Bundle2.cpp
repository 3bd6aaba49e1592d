// These tests build as one unit so that their common headers are parsed once.
#include "FoldStateAndErrorTests.cpp"
#include "FoldTests.cpp"
#include "ResultSourceTests.cpp"
#include "ShapeQueryTests.cpp"
#include "TransactFoldTests.cpp"
