#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "AssemblySet.h"
#include "Simulation.Quendel/Proc.h"
#include "Simulation.Quendel/Signal.h"
#include "TransactId.h"

namespace Simulation::Quendel::Blocks {

namespace Detail {
// The waiting member of each family, keyed by the identity of the family's assembly set, and the
// signal of arrivals. The set is kept with its entry, so that its identity stays unique.
struct MatchChainState {
    struct Waiting {
        std::shared_ptr<AssemblySet> Set;
        Ref<ProcId> Process;
    };
    std::unordered_map<std::uint64_t, Waiting> ChainMap;
    std::shared_ptr<SignalSource<std::shared_ptr<AssemblySet>>> ChainSource;
};
}  // namespace Detail

// A place where members of a family meet in pairs. A handle: copies refer to the same chain, and
// two handles are equal when they refer to the same chain.
class MatchChain {
public:
    explicit MatchChain(std::shared_ptr<Detail::MatchChainState> state) : state_(std::move(state)) {}

    // True while a member of the family of this set waits at the chain.
    bool IsWaiting(const AssemblySet& set) const { return state_->ChainMap.count(set.UniqueId) != 0; }
    // Triggered with the family's set whenever a member arrives.
    Signal<std::shared_ptr<AssemblySet>> ChainSignal() const { return state_->ChainSource->Publish(); }

    Detail::MatchChainState& State() const { return *state_; }

    friend bool operator==(const MatchChain& a, const MatchChain& b) { return a.state_ == b.state_; }

private:
    std::shared_ptr<Detail::MatchChainState> state_;
};

namespace MatchChainModule {

// Each invocation makes a new, empty chain for the run.
const ::Simulation::Quendel::Simulation<MatchChain>& Create();
MatchChain New(const Run& run);

// A member waits at the chain until another member of its family arrives; then both go on.
Proc<Unit> MatchTransact(Ref<TransactId> tid, MatchChain chain);

}  // namespace MatchChainModule

}  // namespace Simulation::Quendel::Blocks
