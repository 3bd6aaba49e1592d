// These sources build as one unit so that their common headers are parsed once.
#include "projection/Projectors.cpp"
#include "whole/Resultant.cpp"
