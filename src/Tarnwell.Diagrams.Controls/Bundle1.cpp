// These sources build as one unit so that their common headers are parsed once.
#include "Diagram.cpp"
#include "DiagramView.cpp"
#include "editor/DiagramManager.cpp"
#include "editor/DiagramObserver.cpp"
#include "editor/ToolboxPlacement.cpp"
