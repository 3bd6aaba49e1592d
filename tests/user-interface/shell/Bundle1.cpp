// These files build as one unit so that their common headers are parsed once.
#include "ShellFixture.cpp"
#include "SampleForm.cpp"
#include "SampleTests.cpp"
