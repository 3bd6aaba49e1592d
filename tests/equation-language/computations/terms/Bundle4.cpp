// These tests build as one unit so that their common headers are parsed once.
#include "TermBaseTests.cpp"
#include "TermTranslationTests.cpp"
#include "TransactTermTests.cpp"
