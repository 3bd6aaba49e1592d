// These tests build as one unit so that their common headers are parsed once.
#include "cascade/CascadeTests.cpp"
#include "relations/RelationTests.cpp"
