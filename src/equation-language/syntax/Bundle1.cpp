// These sources build as one unit so that their common headers are parsed once.
#include "SyntacticNameRegistry.cpp"
#include "SyntacticTermHelpers.cpp"
#include "SyntacticTerms.cpp"
#include "SyntacticToken.cpp"
#include "SyntacticParser.cpp"
