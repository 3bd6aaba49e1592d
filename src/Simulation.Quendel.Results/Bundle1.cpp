// These sources build as one unit so that their common headers are parsed once.
#include "FormatProvider.cpp"
#include "ResultArray.cpp"
#include "ResultFormatInfo.cpp"
#include "ResultId.cpp"
