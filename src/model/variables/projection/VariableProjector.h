#pragma once
#include "model/variables/projection/ElementProjector.h"

namespace Tarnwell::Names::Variables {

// A principal variable as the selected domain sees it. Diagram nodes and model views bind to
// it, never to the variable; EnabledChanged stands for a possible change of every flag.
class VariableProjector : public ElementProjector<Variable> {
public:
    using ElementProjector::ElementProjector;
    virtual ~VariableProjector() = default;

    bool IsResolved() const;
    bool IsDefined() const;
    bool IsConnected() const;
    bool IsReferenced() const;
    static unsigned FlagsOf(const Variable& principal, const Variable* element);

    // The argument hooks (OnArgumentProjectorAdding and the rest, named by kind): extension
    // points that the facets and the re-projection call; they do nothing here.
    virtual void OnArgumentProjector(ProjectionEvent, VariableArgument&) {}
    // Calls the hook of kind on the projector of each argument's variable, in order.
    static void CallArgumentProjectorRange(ProjectionEvent kind, std::span<VariableArgument* const> arguments);
};

}  // namespace Tarnwell::Names::Variables
