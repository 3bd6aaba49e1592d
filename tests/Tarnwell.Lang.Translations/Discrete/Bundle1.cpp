// These tests build as one unit so that their common headers are parsed once.
#include "DiscreteTesting.cpp"
#include "EntityTests.cpp"
#include "TranslatedMM1Tests.cpp"
