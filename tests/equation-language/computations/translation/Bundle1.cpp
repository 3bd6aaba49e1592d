// These tests build as one unit so that their common headers are parsed once.
#include "CompTranslatorTests.cpp"
#include "TranslatedRunTests.cpp"
#include "TranslatedTermTests.cpp"
