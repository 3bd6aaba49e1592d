// These sources build as one unit so that their common headers are parsed once.
#include "cascade/Deleting.cpp"
#include "graphs/Node.cpp"
#include "graphs/NodeInitializator.cpp"
#include "project/Project.cpp"
#include "relations/RelationCollection.cpp"
#include "serialization/GraphReader.cpp"
#include "serialization/GraphWriter.cpp"
