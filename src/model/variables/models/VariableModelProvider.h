#pragma once
#include "model/variables/models/VariableModel.h"

namespace Tarnwell::Names::Variables {

// An element that stands for a variable model (a model node, or a node of the model text).
class VariableModelProvider {
public:
    virtual ~VariableModelProvider() = default;
    // The model, or null.
    virtual VariableModel* GetVariableModel() = 0;
};

}  // namespace Tarnwell::Names::Variables
