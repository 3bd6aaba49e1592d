// These sources build as one unit so that their common headers are parsed once.
#include "DocumentTable.cpp"
#include "DocumentTableMonitor.cpp"
#include "ProjectEditorActions.cpp"
