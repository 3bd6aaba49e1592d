// These sources build as one unit so that their common headers are parsed once.
#include "graph/CompSystem.cpp"
#include "graph/CompSystems.cpp"
#include "report/CompSystemDescriptor.cpp"
#include "spaces/AppendantSpace.cpp"
#include "spaces/CompIndex.cpp"
#include "spaces/CompSpace.cpp"
#include "spaces/NameTable.cpp"
