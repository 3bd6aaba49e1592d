// These tests build as one unit so that their common headers are parsed once.
#include "ConnectorTests.cpp"
#include "EditorTests.cpp"
#include "FrameNodeTests.cpp"
