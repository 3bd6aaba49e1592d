// These sources build as one unit so that their common headers are parsed once.
#include "BinaryAllocation.cpp"
#include "BinaryGeometricCollection.cpp"
#include "BinaryGeometricLocatable.cpp"
#include "BoundsBatch.cpp"
#include "Tree.cpp"
