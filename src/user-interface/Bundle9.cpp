// These sources build as one unit so that their common headers are parsed once.
#include "DocumentPage.cpp"
#include "UiGuard.cpp"
#include "equations/LexemeTable.cpp"
#include "shell/Startup.cpp"
