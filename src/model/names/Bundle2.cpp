// These sources build as one unit so that their common headers are parsed once.
#include "LoggingNames.cpp"
#include "Name.cpp"
#include "NameConvert.cpp"
#include "NameItem.cpp"
#include "NameList.cpp"
