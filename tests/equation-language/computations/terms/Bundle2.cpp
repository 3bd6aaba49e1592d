// These tests build as one unit so that their common headers are parsed once.
#include "PlainExprTests.cpp"
#include "RandomTermTests.cpp"
