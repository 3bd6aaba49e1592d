// These sources build as one unit so that their common headers are parsed once.
#include "cascade/Copying.cpp"
#include "changes/GraphChanges.cpp"
#include "components/Components.cpp"
#include "graphs/NodeCollections.cpp"
#include "graphs/NodeFactory.cpp"
