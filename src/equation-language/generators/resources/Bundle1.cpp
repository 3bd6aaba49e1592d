// These sources build as one unit so that their common headers are parsed once.
#include "ResourceCreationCode.cpp"
#include "ResourceStatisticCode.cpp"
#include "BlockStatisticTermCodes.cpp"
