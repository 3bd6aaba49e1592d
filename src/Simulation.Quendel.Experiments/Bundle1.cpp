// These sources build as one unit so that their common headers are parsed once.
#include "ExceptionText.cpp"
#include "Experiment.cpp"
#include "ExperimentFilePath.cpp"
#include "ExperimentFormatInfo.cpp"
#include "Histogram.cpp"
