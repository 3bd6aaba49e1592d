// These sources build as one unit so that their common headers are parsed once.
#include "ResultSet.cpp"
#include "ResultSignal.cpp"
#include "ResultSourceExtensions.cpp"
