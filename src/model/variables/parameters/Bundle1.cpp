// These sources build as one unit so that their common headers are parsed once.
#include "LoggingReferenceParameter.cpp"
#include "LoggingReferenceParameterList.cpp"
#include "ParameterCollectionCore.cpp"
#include "ParameterConsistencyCheck.cpp"
#include "ParameterList.cpp"
#include "ParameterSortedList.cpp"
