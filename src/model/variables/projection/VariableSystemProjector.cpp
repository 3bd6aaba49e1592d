/*
 * Holds the selected domain and runs the batch that moves the projectors to another one. Its flags
 * are read from the shown graph at each call, so they follow domain_ without a stored copy.
 */
#include "model/variables/projection/VariableSystemProjector.h"

#include "model/variables/graph/Check.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/projection/ProjectionPatches.h"

namespace Tarnwell::Names::Variables {

// The casts pick the graph constructors, so these two projections cover the whole system.
VariableSystemProjector::VariableSystemProjector(VariableSystem& system)
    : system_(&system), spaces_(system), variables_(static_cast<VariableGraph&>(system)),
      arguments_(static_cast<VariableGraph&>(system)) {}

VariableGraph& VariableSystemProjector::ShownGraph() const {
    if (domain_) return *domain_;
    return *system_;
}

bool VariableSystemProjector::IsResolved() const { return ShownGraph().IsResolved(); }
bool VariableSystemProjector::IsDefined() const { return ShownGraph().IsDefined(); }
bool VariableSystemProjector::IsReferenced() const { return ShownGraph().IsReferenced(); }
bool VariableSystemProjector::IsComplete() const { return ShownGraph().IsComplete(); }
bool VariableSystemProjector::IsDegenerated() const { return ShownGraph().IsDegenerated(); }

void VariableSystemProjector::SetProjectedDomain(VariableDomain* domain) {
    if (domain == domain_) return;
    // A handler that selects the domain already current has returned above; any other selection
    // during a batch fails here.
    Check(updateDepth_ == 0);
    Check(!domain || &domain->System() == system_);
    ChangeScope scope(*system_);
    VariableSystemProjectorPatch patch(*this, domain);
    // The old state must be recorded before the first event, while nothing has switched yet.
    patch.Init();
    // The depth goes back on every exit, also when a handler throws, so that the next
    // selection is not refused.
    struct DepthGuard {
        int& depth;
        int saved;
        explicit DepthGuard(int& d) : depth(d), saved(d) { ++depth; }
        ~DepthGuard() { depth = saved; }
    } guard(updateDepth_);
    // Handlers called here still find the old elements; those of EndUpdate find the new ones. The
    // guard, declared last, restores the depth before patch and scope are destroyed.
    patch.SpacePatch().BeginUpdate();
    patch.PerformUpdate();
    patch.EndUpdate();
}

}  // namespace Tarnwell::Names::Variables
