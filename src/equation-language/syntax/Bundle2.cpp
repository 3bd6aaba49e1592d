// These sources build as one unit so that their common headers are parsed once.
#include "SyntacticTokenEnumeration.cpp"
#include "SyntacticTokenizer.cpp"
