// These sources build as one unit so that their common headers are parsed once.
#include "Action.cpp"
#include "ActionLogger.cpp"
#include "ActionOperator.cpp"
#include "ActionRecorder.cpp"
#include "ActionScopes.cpp"
