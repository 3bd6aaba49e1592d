// These sources build as one unit so that their common headers are parsed once.
#include "DiagramPage.cpp"
#include "shell/ReferenceInitializer.cpp"
