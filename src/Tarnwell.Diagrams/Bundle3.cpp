// These sources build as one unit so that their common headers are parsed once.
#include "relations/Relation.cpp"
#include "primitives/XmlReaderPrimitive.cpp"
