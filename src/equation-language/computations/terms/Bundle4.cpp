// These sources build as one unit so that their common headers are parsed once.
#include "sd/SdTerms.cpp"
#include "stats/StatisticsTerms.cpp"
#include "tables/LookupTables.cpp"
