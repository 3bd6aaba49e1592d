// These tests build as one unit so that their common headers are parsed once.
#include "changes/GraphChangeTests.cpp"
#include "primitives/PrimitivesXmlTests.cpp"
