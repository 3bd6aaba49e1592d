#pragma once
#include "model/events/Event.h"
#include "model/variables/parameters/IParameter.h"

namespace Tarnwell::Names::Parameters {

// The old and the new parameter of a replacement; either may be null. Not owned: they are alive
// for the length of the event.
struct ParameterReplaceArgs {
    ParameterReplaceArgs(IParameter* oldParameter, IParameter* newParameter)
        : OldParameter(oldParameter), NewParameter(newParameter) {}
    IParameter* OldParameter;
    IParameter* NewParameter;
};
using ParameterReplaceHandler = Events::Handler<ParameterReplaceArgs>;

// A connector that carries a parameter into the node it points at.
class IParameterLink {
public:
    virtual ~IParameterLink() = default;
    // The parameter carried, or null.
    virtual IParameter* InputParameter() const = 0;
    virtual Events::Multicast<ParameterReplaceArgs>& InputParameterChanged() = 0;
};

// Marks an element that gives a parameter of its own or of the node it labels.
class IParameterProvider {
public:
    virtual ~IParameterProvider() = default;
};

}  // namespace Tarnwell::Names::Parameters
