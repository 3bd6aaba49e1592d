// These tests build as one unit so that their common headers are parsed once.
#include "NodeCollectionTests.cpp"
#include "NodeFactoryTests.cpp"
#include "NodeInitializatorTests.cpp"
