// These sources build as one unit so that their common headers are parsed once.
#include "results/ResultProcess.cpp"
#include "results/ResultSimulation.cpp"
#include "results/ResultSystemProjector.cpp"
#include "results/ResultTask.cpp"
