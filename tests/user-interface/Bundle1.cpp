// These tests build as one unit so that their common headers are parsed once.
#include "DocumentTableMonitorTests.cpp"
#include "DocumentTableTests.cpp"
#include "FormIsolationTests.cpp"
#include "HelpTests.cpp"
#include "Main.cpp"
