// These sources build as one unit so that their common headers are parsed once.
#include "CompBranch.cpp"
#include "CompDomain.cpp"
#include "CompGraph.cpp"
#include "CompModel.cpp"
#include "CompOperation.cpp"
#include "CompSystem.cpp"
