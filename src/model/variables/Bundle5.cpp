// These sources build as one unit so that their common headers are parsed once.
#include "parameters/ParameterCollectionCore.cpp"
#include "parameters/ParameterConsistencyCheck.cpp"
#include "parameters/ParameterList.cpp"
#include "parameters/ParameterSortedList.cpp"
#include "parameters/PrioritizedParameterCollection.cpp"
#include "parameters/ProtoReferenceParameterList.cpp"
#include "parameters/ReferenceParameter.cpp"
