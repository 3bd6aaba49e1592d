// These sources build as one unit so that their common headers are parsed once.
#include "EquationPage.cpp"
#include "shell/ProjectToolBar.cpp"
