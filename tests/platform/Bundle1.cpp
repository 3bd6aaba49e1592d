// These tests build as one unit so that their common headers are parsed once.
#include "Base64Tests.cpp"
#include "CheckedTests.cpp"
#include "FilesTests.cpp"
#include "FormatTests.cpp"
