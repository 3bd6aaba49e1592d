// These tests build as one unit so that their common headers are parsed once.
#include "GzipTests.cpp"
#include "NumberTextTests.cpp"
#include "XmlTests.cpp"
