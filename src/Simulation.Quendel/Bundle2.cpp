// These sources build as one unit so that their common headers are parsed once.
#include "EventQueue.cpp"
#include "EventiveModule.cpp"
#include "Generator.cpp"
#include "IntegralSweep.cpp"
#include "NodePool.cpp"
