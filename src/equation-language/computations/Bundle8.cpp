// These sources build as one unit so that their common headers are parsed once.
#include "terms/numeric/NumericTerms.cpp"
#include "terms/resources/ResourceCreation.cpp"
#include "terms/sd/SdTerms.cpp"
#include "terms/stats/StatisticsTerms.cpp"
