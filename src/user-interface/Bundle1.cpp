// These sources build as one unit so that their common headers are parsed once.
#include "DiagramTable.cpp"
#include "shell/ProjectForm.cpp"
