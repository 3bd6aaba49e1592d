#pragma once
#include <exception>
#include <vector>

#include "model/events/Event.h"
#include "model/variables/results/ResultTask.h"

namespace Tarnwell::Results {

class ResultProcess;
class ResultSimulation;
class ResultStorage;
class ResultDomain;

struct ResultProcessEventArgs {
    ResultProcess* Process;
};
struct ResultProcessChangeArgs {
    ResultProcess* OldProcess;
    ResultProcess* NewProcess;
};
struct ResultSimulationEventArgs {
    ResultSimulation* Simulation;
};
struct ResultSimulationChangeArgs {
    ResultSimulation* OldSimulation;
    ResultSimulation* NewSimulation;
};
struct ResultTaskEventArgs {
    ResultTaskPtr Task;
};
struct ResultTaskChangeArgs {
    ResultTaskPtr OldTask;
    ResultTaskPtr NewTask;
};
struct ResultStorageEventArgs {
    ResultStorage* Storage;
};
struct ResultStorageChangeArgs {
    ResultStorage* OldStorage;
    ResultStorage* NewStorage;
};
// A process's run object; the basic process keeps none.
struct ResultRunChangeArgs {
    const void* OldRun;
    const void* NewRun;
};
struct ResultErrorEventArgs {
    std::exception_ptr Error;
};
struct ResultDomainEventArgs {
    ResultDomain* Domain;
};
struct ResultDomainRangeEventArgs {
    std::vector<ResultDomain*> Domains;
};
struct ResultDomainChangeArgs {
    ResultDomain* OldDomain;
    ResultDomain* NewDomain;
};

template <class A>
using ResultEvent = Events::Multicast<A>;
using PlainEvent = Events::Multicast<Events::EventArgs>;

// Writes an exception that escaped a completion or a stop to standard error: an empty line, its
// message, then its type.
void ReportToStandardError(const std::exception_ptr& error);

}  // namespace Tarnwell::Results
