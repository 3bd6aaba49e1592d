/*
 * Builds a preempt step that sends a displaced owner into a block chain, by wrapping that chain as
 * the transfer function of the mode given to FacilityModule::Preempt.
 */
#include "FacilityExtraModule.h"

#include <any>

#include "BlockModule.h"
#include "FacilityModule.h"

namespace Simulation::Quendel::Blocks::FacilityExtraModule {

Proc<Unit> PreemptMapViaTransfer(Transact<AttributeMap> x, bool priorityMode, bool removeMode,
                                 Block<Transact<AttributeMap>, Unit> transfer, std::string attribute,
                                 Facility<AttributeMap> facility) {
    FacilityPreemptTransfer<AttributeMap> tr = [transfer = std::move(transfer), attribute = std::move(attribute)](
                                                   const Transact<AttributeMap>& y, const std::optional<double>& rem) {
        return Proc<Unit>([transfer, attribute, y, rem](ProcId& pid, const ContParams<Unit>& c, const Point& p) {
            // The transact keeps its identity and only its attributes change. A hold due to end at
            // 12 and displaced at 9 stores 3.0, as a double inside the any.
            Transact<AttributeMap> moved{y.TransactId, y.Value.Add(attribute, std::any(rem.value_or(0.0)))};
            BlockModule::RunAt(moved, transfer, pid, c, p);
        });
    };
    // Transfer is set in both modes, so Preempt never refuses for want of a destination.
    FacilityPreemptMode<AttributeMap> mode{priorityMode, std::move(tr), removeMode};
    return FacilityModule::Preempt(std::move(x), std::move(mode), std::move(facility));
}

}  // namespace Simulation::Quendel::Blocks::FacilityExtraModule
