#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableArgument.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/projection/VariableArgumentProjector.h"
#include "model/variables/projection/VariableProjector.h"
#include "model/variables/projection/VariableSpaceProjector.h"

namespace Tarnwell::Names::Variables {

namespace {
// Completeness falls back to the principal while nothing is projected.
template <class T>
bool CompleteOf(const T& principal, const T* element) {
    return element ? element->IsComplete() : principal.IsComplete();
}
unsigned Bit(bool on, unsigned bit) {
    return on ? bit : 0u;
}
}  // namespace

bool VariableArgumentProjector::IsIncluded() const { return projected_ && projected_->IsIncluded(); }
bool VariableArgumentProjector::IsComplete() const { return CompleteOf(*principal_, projected_); }

unsigned VariableArgumentProjector::FlagsOf(const VariableArgument& principal, const VariableArgument* e) {
    using namespace ProjectorFlag;
    unsigned f = Bit(CompleteOf(principal, e), Complete);
    if (e) f |= Enabled | Bit(e->IsIncluded(), Included);
    return f;
}

bool VariableProjector::IsIncluded() const { return projected_ && projected_->IsIncluded(); }
bool VariableProjector::IsResolved() const { return projected_ && projected_->IsResolved(); }
bool VariableProjector::IsDefined() const { return projected_ && projected_->IsDefined(); }
bool VariableProjector::IsConnected() const { return projected_ && projected_->IsConnected(); }
bool VariableProjector::IsReferenced() const { return projected_ && projected_->IsReferenced(); }
bool VariableProjector::IsComplete() const { return CompleteOf(*principal_, projected_); }

unsigned VariableProjector::FlagsOf(const Variable& principal, const Variable* e) {
    using namespace ProjectorFlag;
    unsigned f = Bit(CompleteOf(principal, e), Complete);
    if (e) {
        f |= Enabled | Bit(e->IsIncluded(), Included) | Bit(e->IsResolved(), Resolved) |
             Bit(e->IsDefined(), Defined) | Bit(e->IsConnected(), Connected) |
             Bit(e->IsReferenced(), Referenced);
    }
    return f;
}

void VariableProjector::CallArgumentProjectorRange(ProjectionEvent kind, std::span<VariableArgument* const> arguments) {
    for (VariableArgument* a : arguments) a->GetVariable().Projector()->OnArgumentProjector(kind, *a);
}

bool VariableSpaceProjector::IsIncluded() const { return projected_ && projected_->IsIncluded(); }
bool VariableSpaceProjector::IsResolved() const { return projected_ && projected_->IsResolved(); }
bool VariableSpaceProjector::IsDefined() const { return projected_ && projected_->IsDefined(); }
bool VariableSpaceProjector::IsReferenced() const { return projected_ && projected_->IsReferenced(); }
bool VariableSpaceProjector::IsComplete() const { return CompleteOf(*principal_, projected_); }
bool VariableSpaceProjector::IsDegenerated() const { return !projected_ || projected_->IsDegenerated(); }

unsigned VariableSpaceProjector::FlagsOf(const VariableSpace& principal, const VariableSpace* e) {
    using namespace ProjectorFlag;
    unsigned f = Bit(CompleteOf(principal, e), Complete);
    f |= Bit(!e || e->IsDegenerated(), Degenerated);
    if (e) {
        f |= Enabled | Bit(e->IsIncluded(), Included) | Bit(e->IsResolved(), Resolved) |
             Bit(e->IsDefined(), Defined) | Bit(e->IsReferenced(), Referenced);
    }
    return f;
}

}  // namespace Tarnwell::Names::Variables
