// These sources build as one unit so that their common headers are parsed once.
#include "Projected.cpp"
#include "Referent.cpp"
#include "Resolvent.cpp"
