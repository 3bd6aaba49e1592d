#pragma once
#include "model/variables/projection/ElementProjector.h"

namespace Tarnwell::Names::Variables {

// A principal argument as the selected domain sees it.
class VariableArgumentProjector : public ElementProjector<VariableArgument> {
public:
    using ElementProjector::ElementProjector;
    // The flags of the projector for an element (ProjectorFlag bits).
    static unsigned FlagsOf(const VariableArgument& principal, const VariableArgument* element) {
        return CommonFlags(principal, element);
    }
};

}  // namespace Tarnwell::Names::Variables
