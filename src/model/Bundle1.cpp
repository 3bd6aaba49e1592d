// These sources build as one unit so that their common headers are parsed once.
#include "connecting/polygonal/PolygonalRouting.cpp"
#include "data/Table.cpp"
#include "environments/Environments.cpp"
#include "events/Event.cpp"
#include "names/NameList.cpp"
