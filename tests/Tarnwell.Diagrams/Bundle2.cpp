// These tests build as one unit so that their common headers are parsed once.
#include "changes/UndoSessionTests.cpp"
#include "serialization/GraphXmlTests.cpp"
