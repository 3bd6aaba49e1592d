// These sources build as one unit so that their common headers are parsed once.
#include "AxisModelBase.cpp"
#include "AxisModelListBase.cpp"
#include "AxisProtoModelList.cpp"
