#pragma once
#include "platform/XmlWriter.h"

namespace Tarnwell::Names::Variables {

// The editable model of one variable of a stock-and-flow diagram, implemented by the model node
// kinds. Only what the diagram file uses is declared so far.
class VariableModel {
public:
    virtual ~VariableModel() = default;
    // Writes the variable's element of the generated model section.
    virtual void WriteModel(::Tarnwell::Xml::XmlWriter& writer) = 0;
};

}  // namespace Tarnwell::Names::Variables
