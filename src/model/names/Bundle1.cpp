// These sources build as one unit so that their common headers are parsed once.
#include "Adapters.cpp"
#include "LoggingNamePartition.cpp"
#include "LoggingNames.cpp"
#include "Name.cpp"
#include "NameConvert.cpp"
#include "NameItem.cpp"
