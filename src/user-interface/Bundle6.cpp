// These sources build as one unit so that their common headers are parsed once.
#include "equations/ModelPanel.cpp"
#include "shell/FileDialogs.cpp"
