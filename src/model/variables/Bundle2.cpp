// These sources build as one unit so that their common headers are parsed once.
#include "equations/VariableParameterList.cpp"
#include "facets/Defined.cpp"
#include "facets/Dependent.cpp"
#include "facets/Generated.cpp"
#include "facets/PhantomVariable.cpp"
#include "facets/Projected.cpp"
#include "facets/Referent.cpp"
