/*
 * Hands out one shared FCFS and one shared LCFS strategy, each made on first call and never
 * destroyed.
 */
#include "TransactQueueStrategyModule.h"

namespace Simulation::Quendel::Blocks::TransactQueueStrategyModule {

const IQueueStrategy& FCFS() {
    static const TransactFCFS& fcfs = *new TransactFCFS();
    return fcfs;
}

const IQueueStrategy& LCFS() {
    static const TransactLCFS& lcfs = *new TransactLCFS();
    return lcfs;
}

}  // namespace Simulation::Quendel::Blocks::TransactQueueStrategyModule
