// These sources build as one unit so that their common headers are parsed once.
#include "PrioritizedParameterCollection.cpp"
#include "ProtoReferenceParameterList.cpp"
#include "ReferenceParameter.cpp"
