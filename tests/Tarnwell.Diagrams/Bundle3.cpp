// These tests build as one unit so that their common headers are parsed once.
#include "collections/IntrusiveCollectionTests.cpp"
#include "layout/PageLayoutTests.cpp"
