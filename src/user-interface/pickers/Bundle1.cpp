// These sources build as one unit so that their common headers are parsed once.
#include "NameNavigator.cpp"
#include "ParameterEditBox.cpp"
#include "ParameterListBox.cpp"
