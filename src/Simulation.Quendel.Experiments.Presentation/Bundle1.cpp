// These sources build as one unit so that their common headers are parsed once.
#include "Color.cpp"
#include "PlotImage.cpp"
#include "PresentationModule.cpp"
