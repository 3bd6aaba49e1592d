// These sources build as one unit so that their common headers are parsed once.
#include "NamePartition.cpp"
#include "NamePartitionXml.cpp"
#include "NamePath.cpp"
#include "NamePathExpr.cpp"
#include "NameReference.cpp"
#include "NameSet.cpp"
