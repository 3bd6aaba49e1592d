// These sources build as one unit so that their common headers are parsed once.
#include "charts/PlotEditor.cpp"
#include "charts/PlotPanels.cpp"
#include "shell/ProjectFile.cpp"
