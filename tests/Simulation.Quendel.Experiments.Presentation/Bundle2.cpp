// These tests build as one unit so that their common headers are parsed once.
#include "PlotImageTests.cpp"
#include "PresentationModuleTests.cpp"
#include "TextProviderTests.cpp"
#include "Main.cpp"
