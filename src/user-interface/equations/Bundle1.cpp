// These sources build as one unit so that their common headers are parsed once.
#include "DescriptionPanel.cpp"
#include "DiscriminantPanel.cpp"
#include "EquationPanel.cpp"
