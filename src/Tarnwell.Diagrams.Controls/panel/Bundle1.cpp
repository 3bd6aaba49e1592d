// These sources build as one unit so that their common headers are parsed once.
#include "CommandAction.cpp"
#include "DiagramEditor.cpp"
#include "ScrollTimer.cpp"
