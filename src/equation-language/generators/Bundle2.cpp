// These sources build as one unit so that their common headers are parsed once.
#include "arrays/ArrayTermCodes.cpp"
#include "blocks/BlockCode.cpp"
#include "blocks/StreamGenerators.cpp"
#include "code/CSharpWriter.cpp"
#include "code/CodeModel.cpp"
#include "codes/IntegCodes.cpp"
#include "contract/CompMethod.cpp"
#include "evaluators/ScalarConvert.cpp"
