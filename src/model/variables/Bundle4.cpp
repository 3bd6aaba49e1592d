// These sources build as one unit so that their common headers are parsed once.
#include "graph/VariableSpace.cpp"
#include "graph/VariableSystem.cpp"
#include "models/VariableBuiltIns.cpp"
#include "models/VariableModelExporter.cpp"
#include "parameters/LoggingReferenceParameter.cpp"
#include "parameters/LoggingReferenceParameterList.cpp"
