// These sources build as one unit so that their common headers are parsed once.
#include "spaces/ResultSpaces.cpp"
#include "spaces/SimpleSpace.cpp"
#include "spaces/SubstituteSpace.cpp"
#include "spaces/TransactSpace.cpp"
#include "spaces/UnhiddenSpace.cpp"
#include "terms/base/BaseTerms.cpp"
