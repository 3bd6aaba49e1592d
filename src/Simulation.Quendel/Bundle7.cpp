// These sources build as one unit so that their common headers are parsed once.
#include "Table.cpp"
#include "TimingStats.cpp"
#include "Trampoline.cpp"
