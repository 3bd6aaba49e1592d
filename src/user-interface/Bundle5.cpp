// These sources build as one unit so that their common headers are parsed once.
#include "FormIsolation.cpp"
#include "Overlays.cpp"
#include "SelectParameterControl.cpp"
