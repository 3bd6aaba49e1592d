// These sources build as one unit so that their common headers are parsed once.
#include "facets/Signed.cpp"
#include "parameters/ReferenceParameterList.cpp"
#include "projection/Projectors.cpp"
#include "results/ResultTask.cpp"
