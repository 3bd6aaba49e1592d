/*
 * Pairs up transacts of one family: the first to arrive is parked, and the next wakes it and goes
 * on itself. MatchTransact keeps at most one waiting entry per assembly set in ChainMap, so
 * successive arrivals of a family add and remove that entry in turn. Both branches announce the
 * arrival through DeferArrival, which queues an event for the chain's signal.
 */
#include "MatchChain.h"

#include "Simulation.Quendel/ProcModule.h"
#include "TransactModule.h"

namespace Simulation::Quendel::Blocks::MatchChainModule {

MatchChain New(const Run& run) {
    auto s = std::make_shared<Detail::MatchChainState>();
    s->ChainSource = SignalSource<std::shared_ptr<AssemblySet>>::New(&run);
    return MatchChain(std::move(s));
}

const ::Simulation::Quendel::Simulation<MatchChain>& Create() {
    static const auto& create = *new ::Simulation::Quendel::Simulation<MatchChain>([](const Run& r) { return New(r); });
    return create;
}

namespace {
// The trigger of the chain's signal with the family's set, in an event after the current one.
void DeferArrival(const MatchChain& chain, std::shared_ptr<AssemblySet> set, const Point& p) {
    p.Run->EventQueue->Enqueue(p.Time, p.Priority, [source = chain.State().ChainSource, set = std::move(set)](const Point& e) {
        source->TriggerAt(set, e);
    });
}
}  // namespace

Proc<Unit> MatchTransact(Ref<TransactId> tid, MatchChain chain) {
    return Proc<Unit>([tid = std::move(tid), chain = std::move(chain)](ProcId& pid, const ContParams<Unit>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        std::shared_ptr<AssemblySet> s = TransactModule::AssemblySetAt(*tid, p);
        auto& map = chain.State().ChainMap;
        // The family is found by the identity of its set: its counters may change meanwhile.
        auto it = map.find(s->UniqueId);
        if (it != map.end()) {
            // The process is moved out before erase destroys its entry. The entry goes before the
            // partner is reactivated, so a third member finds none and waits for a fourth.
            Ref<ProcId> q0 = std::move(it->second.Process);
            map.erase(it);
            DeferArrival(chain, s, p);
            ProcModule::ReactivateAt(*q0, p);
            c.Cont(unit, p);
            return;
        }
        Ref<ProcId> q = TransactModule::RequireProcIdAt(*tid);
        // This branch does not call c: the process goes on when a later member reactivates it.
        ProcModule::PassivateAt(pid, c, p);
        map.emplace(s->UniqueId, Detail::MatchChainState::Waiting{s, std::move(q)});
        DeferArrival(chain, std::move(s), p);
    });
}

}  // namespace Simulation::Quendel::Blocks::MatchChainModule
