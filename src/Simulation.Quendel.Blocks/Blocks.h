#pragma once
#include <cstdint>
#include <vector>

#include "BlockModule.h"
#include "Simulation.Quendel/AttributeMap.h"
#include "Transact.h"
#include "TransactModule.h"

// Ready-made blocks of transact chains.
namespace Simulation::Quendel::Blocks::Blocks {

// Sends a copy of the transact into each chain, each in a process of its own started at once and
// in list order; then the transact itself goes on. The copies and the transact form one family.
template <typename A>
Block<Transact<A>, Transact<A>> Split(std::vector<Block<Transact<A>, Unit>> comps) {
    return Block<Transact<A>, Transact<A>>([comps = std::move(comps)](const Transact<A>& t, ProcId&,
                                                                      const ContParams<Transact<A>>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        // One action: an error while making or starting a copy goes to the exception continuation.
        auto started = ::Simulation::Quendel::Detail::MakeNext(
            [&] {
                for (const auto& comp : comps) {
                    Transact<A> copy = TransactModule::SplitAt(t, *p.Run);
                    TransactModule::TransferAt(copy.TransactId, BlockModule::Run(copy, comp), p);
                }
                return true;
            },
            c.Aux, p);
        if (started) c.Cont(t, p);
    });
}

// Split into count copies of the one chain; none when count is not positive.
template <typename A>
Block<Transact<A>, Transact<A>> SplitByCount(std::int32_t count, Block<Transact<A>, Unit> comp) {
    std::vector<Block<Transact<A>, Unit>> comps;
    if (count > 0) comps.assign(static_cast<std::size_t>(count), comp);
    return Split(std::move(comps));
}

extern template Block<Transact<AttributeMap>, Transact<AttributeMap>> Split(std::vector<Block<Transact<AttributeMap>, Unit>>);
extern template Block<Transact<AttributeMap>, Transact<AttributeMap>> SplitByCount(std::int32_t, Block<Transact<AttributeMap>, Unit>);

}  // namespace Simulation::Quendel::Blocks::Blocks
