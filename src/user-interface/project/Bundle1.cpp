// These sources build as one unit so that their common headers are parsed once.
#include "Project.cpp"
#include "ProjectArchive.cpp"
#include "Subdomain.cpp"
