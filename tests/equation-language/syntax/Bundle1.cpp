// These tests build as one unit so that their common headers are parsed once.
#include "SyntacticDepthTests.cpp"
#include "SyntacticNameRegistryTests.cpp"
#include "SyntacticParserTests.cpp"
#include "SyntacticTokenizerTests.cpp"
