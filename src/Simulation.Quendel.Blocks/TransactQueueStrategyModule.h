#pragma once
#include "IQueueStrategy.h"

namespace Simulation::Quendel::Blocks {

// Highest priority first; equal priorities first come first served.
class TransactFCFS final : public IQueueStrategy {
protected:
    bool EntersAtFront() const override { return false; }
};

// Highest priority first; equal priorities last come first served.
class TransactLCFS final : public IQueueStrategy {
protected:
    bool EntersAtFront() const override { return true; }
};

namespace TransactQueueStrategyModule {
// The shared instances that resources take their strategies from.
const IQueueStrategy& FCFS();
const IQueueStrategy& LCFS();
}  // namespace TransactQueueStrategyModule

}  // namespace Simulation::Quendel::Blocks
