// These sources build as one unit so that their common headers are parsed once.
#include "DiagramBroadcasting.cpp"
#include "DiagramComponent.cpp"
#include "DiagramNodeCollection.cpp"
#include "editor/DiagramBuffer.cpp"
#include "editor/DiagramCommander.cpp"
