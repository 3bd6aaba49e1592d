// These tests build as one unit so that their common headers are parsed once.
#include "components/ComponentTests.cpp"
#include "xml/XmlReaderModuleTests.cpp"
