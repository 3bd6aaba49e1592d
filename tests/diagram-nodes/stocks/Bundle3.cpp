// These tests build as one unit so that their common headers are parsed once.
#include "StockTranslationTests.cpp"
#include "TracerTests.cpp"
#include "ValveCouplingTests.cpp"
