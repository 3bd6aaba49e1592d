// These tests build as one unit so that their common headers are parsed once.
#include "LabelNodeTests.cpp"
#include "LayerTests.cpp"
#include "LayerXmlTests.cpp"
