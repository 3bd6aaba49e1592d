/*
 * Answers the state questions of the projectors in two ways. The getters read the element
 * projected now, while FlagsOf packs the same answers into bits for an element passed in, so old
 * and new states can be compared without switching the projector. Both must give the same result
 * for the same element, so a new flag belongs in both.
 */
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableArgument.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/projection/VariableArgumentProjector.h"
#include "model/variables/projection/VariableProjector.h"
#include "model/variables/projection/VariableSpaceProjector.h"

namespace Tarnwell::Names::Variables {

namespace {
unsigned Bit(bool on, unsigned bit) { return on ? bit : 0u; }
}  // namespace

template <class T>
bool ElementProjector<T>::IsIncluded() const {
    return projected_ && projected_->IsIncluded();
}

// With nothing projected, completeness comes from the principal instead of being false.
template <class T>
bool ElementProjector<T>::IsComplete() const {
    return projected_ ? projected_->IsComplete() : principal_->IsComplete();
}

// A null e stands for a disabled projector. It gives Complete if the principal is complete, else
// 0; an included, complete element gives Enabled, Included and Complete.
template <class T>
unsigned ElementProjector<T>::CommonFlags(const T& principal, const T* e) {
    using namespace ProjectorFlag;
    const bool complete = e ? e->IsComplete() : principal.IsComplete();
    unsigned f = Bit(complete, Complete);
    if (e) f |= Enabled | Bit(e->IsIncluded(), Included);
    return f;
}

template class ElementProjector<VariableSpace>;
template class ElementProjector<Variable>;
template class ElementProjector<VariableArgument>;

bool VariableProjector::IsResolved() const { return Projected() && Projected()->IsResolved(); }
bool VariableProjector::IsDefined() const { return Projected() && Projected()->IsDefined(); }
bool VariableProjector::IsConnected() const { return Projected() && Projected()->IsConnected(); }
bool VariableProjector::IsReferenced() const { return Projected() && Projected()->IsReferenced(); }

unsigned VariableProjector::FlagsOf(const Variable& principal, const Variable* e) {
    using namespace ProjectorFlag;
    unsigned f = CommonFlags(principal, e);
    if (e) {
        f |= Bit(e->IsResolved(), Resolved) | Bit(e->IsDefined(), Defined) | Bit(e->IsConnected(), Connected) |
             Bit(e->IsReferenced(), Referenced);
    }
    return f;
}

// The hook runs once per argument, not per variable: two arguments of one variable call its
// projector twice.
void VariableProjector::CallArgumentProjectorRange(ProjectionEvent kind, std::span<VariableArgument* const> arguments) {
    for (VariableArgument* a : arguments) a->GetVariable().Projector()->OnArgumentProjector(kind, *a);
}

bool VariableSpaceProjector::IsResolved() const { return Projected() && Projected()->IsResolved(); }
bool VariableSpaceProjector::IsDefined() const { return Projected() && Projected()->IsDefined(); }
bool VariableSpaceProjector::IsReferenced() const { return Projected() && Projected()->IsReferenced(); }
// Unlike the other flags, this one is true when nothing is projected.
bool VariableSpaceProjector::IsDegenerated() const { return !Projected() || Projected()->IsDegenerated(); }

unsigned VariableSpaceProjector::FlagsOf(const VariableSpace& principal, const VariableSpace* e) {
    using namespace ProjectorFlag;
    // Moving from null to an included space that is not degenerated therefore clears Degenerated
    // while it sets Enabled and Included.
    unsigned f = CommonFlags(principal, e) | Bit(!e || e->IsDegenerated(), Degenerated);
    if (e) f |= Bit(e->IsResolved(), Resolved) | Bit(e->IsDefined(), Defined) | Bit(e->IsReferenced(), Referenced);
    return f;
}

}  // namespace Tarnwell::Names::Variables
