// These sources build as one unit so that their common headers are parsed once.
#include "ids/Id.cpp"
#include "layout/PageLayout.cpp"
#include "layout/PagedBounding.cpp"
#include "primitives/Primitives.cpp"
#include "primitives/XmlWriterPrimitive.cpp"
#include "xml/XmlReaderModule.cpp"
