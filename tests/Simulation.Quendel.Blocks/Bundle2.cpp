// These tests build as one unit so that their common headers are parsed once.
#include "FacilityTests.cpp"
#include "MM1Tests.cpp"
#include "StorageTests.cpp"
