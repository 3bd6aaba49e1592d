#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

struct LeakageFlow;
struct MaxInflow;
struct Outflow;
struct Overflow;

// A flow of a conveyor argument, read in the unit it belongs to. Conveyors are not translated: its
// translation is not supported.
template <typename Kind>
class FlowTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    FlowTerm(Key, CompTermPtr argument, CompUnit& unit) : argument_(std::move(argument)), unit_(&unit) {}
    static std::shared_ptr<const FlowTerm> Make(CompTermPtr argument, CompUnit& unit) {
        return New<FlowTerm>(std::move(argument), unit);
    }

    const CompTermPtr& Argument() const { return argument_; }
    CompUnit& Unit() const { return *unit_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    // Discrete double for a conveyor argument, else Error.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr argument_;
    CompUnit* unit_;
};

using LeakageFlowTerm = FlowTerm<LeakageFlow>;
using MaxInflowTerm = FlowTerm<MaxInflow>;
using OutflowTerm = FlowTerm<Outflow>;
using OverflowTerm = FlowTerm<Overflow>;

extern template class FlowTerm<LeakageFlow>;
extern template class FlowTerm<MaxInflow>;
extern template class FlowTerm<Outflow>;
extern template class FlowTerm<Overflow>;

}  // namespace Tarnwell::Lang::Computations::Terms
