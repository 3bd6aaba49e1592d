// These sources build as one unit so that their common headers are parsed once.
#include "sd/SdExprs.cpp"
#include "sd/Transforms.cpp"
