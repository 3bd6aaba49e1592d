// These sources build as one unit so that their common headers are parsed once.
#include "Task.cpp"
#include "TaskList.cpp"
#include "TaskServer.cpp"
