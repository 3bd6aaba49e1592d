/*
 * Builds the named containers of block queues and storages and lists the properties their result
 * objects offer. A container joins a resource handle with a function that makes its change signal;
 * Properties then gives each label a reader, a signal and an id. Reader and signal have to match,
 * since a property tied to another counter's signal would announce changes at the wrong moments.
 * The facility object, a template written in the header, is instantiated here for AttributeMap.
 */
#include "BlockResultObjects.h"

namespace Simulation::Quendel::Results {

namespace QM = Blocks::QueueModule;
namespace SM = Blocks::StorageModule;
using Blocks::Queue;
using Blocks::Storage;
using P = BasicResultProperty;
using C = ResultIdCase;

ResultContainer<Queue> BlockQueueContainer(std::string name, Queue queue, ResultId id) {
    // The lambda takes its own copy of the handle before the next statement moves queue away, so
    // these two statements must keep their order. The signal is built at each call of the lambda,
    // not here.
    auto signal = [queue] { return ResultSignal::Of(QM::Changed_(queue)); };
    return ResultContainer<Queue>(std::move(name), std::move(queue), std::move(signal), std::move(id));
}

ResultContainer<Storage> StorageContainer(std::string name, Storage storage, ResultId id) {
    // Copied first and moved after, as for queues. Both handles refer to the same state, so the
    // signal and the read-outs follow one storage.
    auto signal = [storage] { return ResultSignal::Of(SM::Changed_(storage)); };
    return ResultContainer<Storage>(std::move(name), std::move(storage), std::move(signal), std::move(id));
}

std::vector<ResultPropertyPtr> BlockQueueResultObject::Properties() const {
    const auto& c = Container();
    // Shared by isEmpty, content and contentStats, so the three announce their changes together.
    auto contentChanged = [](const Queue& q) { return QM::ContentChanged_(q); };
    return {
        P::FromBoolean<Queue>("isEmpty", c, [](const Queue& q) { return QM::IsEmpty(q); }, contentChanged, C::BlockQueueEmptyId),
        P::FromInt<Queue>("content", c, [](const Queue& q) { return QM::Content(q); }, contentChanged, C::BlockQueueContentId),
        P::FromIntTimingStats<Queue>("contentStats", c, [](const Queue& q) { return QM::ContentStats(q); }, contentChanged,
                                     C::BlockQueueContentStatsId),
        P::FromInt<Queue>("enqueueCount", c, [](const Queue& q) { return QM::EnqueueCount(q); },
                          [](const Queue& q) { return QM::EnqueueCountChanged_(q); }, C::BlockEnqueueCountId),
        P::FromInt<Queue>("zeroEntryEnqueueCount", c, [](const Queue& q) { return QM::ZeroEntryEnqueueCount(q); },
                          [](const Queue& q) { return QM::ZeroEntryEnqueueCountChanged_(q); }, C::BlockZeroEntryEnqueueCountId),
        P::FromDoubleStats<Queue>("waitTime", c, [](const Queue& q) { return QM::WaitTime(q); },
                                  [](const Queue& q) { return QM::WaitTimeChanged_(q); }, C::BlockQueueWaitTimeId),
        P::FromDoubleStats<Queue>("nonZeroEntryWaitTime", c, [](const Queue& q) { return QM::NonZeroEntryWaitTime(q); },
                                  [](const Queue& q) { return QM::NonZeroEntryWaitTimeChanged_(q); },
                                  C::BlockNonZeroEntryQueueWaitTimeId),
        P::FromDouble<Queue>("rate", c, [](const Queue& q) { return QM::Rate(q); }, [](const Queue& q) { return QM::RateChanged_(q); },
                             C::BlockQueueRateId),
    };
}

// Here content means the free units and contentUtilisation the units in use: a storage of capacity
// 5 with 2 units taken shows content 3 and contentUtilisation 2.
std::vector<ResultPropertyPtr> StorageResultObject::Properties() const {
    const auto& c = Container();
    // Each of these four signals serves two properties: a count and its statistics, or the total
    // wait and its samples.
    auto queueCountChanged = [](const Storage& s) { return SM::QueueCountChanged_(s); };
    auto waitTimeChanged = [](const Storage& s) { return SM::WaitTimeChanged_(s); };
    auto contentChanged = [](const Storage& s) { return SM::ContentChanged_(s); };
    auto utilisationChanged = [](const Storage& s) { return SM::ContentUtilisationChanged_(s); };
    // The capacity is set when the storage is created, so it is read once and has no signal.
    // averageHoldingTime depends on both the units in use and the units ever taken, hence the
    // general Changed_, which joins the signals of both; its value also grows with time between
    // those signals while units are held.
    return {
        P::FromIntConst<Storage>("capacity", c, [](const Storage& s) { return SM::Capacity(s); }, C::StorageCapacityId),
        P::FromInt<Storage>("queueCount", c, [](const Storage& s) { return SM::QueueCount(s); }, queueCountChanged, C::StorageQueueCountId),
        P::FromIntTimingStats<Storage>("queueCountStats", c, [](const Storage& s) { return SM::QueueCountStats(s); }, queueCountChanged,
                                       C::StorageQueueCountStatsId),
        P::FromDouble<Storage>("totalWaitTime", c, [](const Storage& s) { return SM::TotalWaitTime(s); }, waitTimeChanged,
                               C::StorageTotalWaitTimeId),
        P::FromDoubleStats<Storage>("waitTime", c, [](const Storage& s) { return SM::WaitTime(s); }, waitTimeChanged, C::StorageWaitTimeId),
        P::FromDouble<Storage>("averageHoldingTime", c, [](const Storage& s) { return SM::AverageHoldingTime(s); },
                               [](const Storage& s) { return SM::Changed_(s); }, C::StorageAverageHoldingTimeId),
        P::FromInt<Storage>("content", c, [](const Storage& s) { return SM::Content(s); }, contentChanged, C::StorageContentId),
        P::FromIntTimingStats<Storage>("contentStats", c, [](const Storage& s) { return SM::ContentStats(s); }, contentChanged,
                                       C::StorageContentStatsId),
        P::FromInt<Storage>("useCount", c, [](const Storage& s) { return SM::UseCount(s); },
                            [](const Storage& s) { return SM::UseCountChanged_(s); }, C::StorageUseCountId),
        P::FromInt<Storage>("usedContent", c, [](const Storage& s) { return SM::UsedContent(s); },
                            [](const Storage& s) { return SM::UsedContentChanged_(s); }, C::StorageUsedContentId),
        P::FromInt<Storage>("contentUtilisation", c, [](const Storage& s) { return SM::ContentUtilisation(s); }, utilisationChanged,
                            C::StorageContentUtilisationId),
        P::FromIntTimingStats<Storage>("contentUtilisationStats", c, [](const Storage& s) { return SM::ContentUtilisationStats(s); },
                                       utilisationChanged, C::StorageContentUtilisationStatsId),
    };
}

// Puts the members of this instantiation into this translation unit. The extern template
// declaration in the header stops including files from instantiating them implicitly, so without
// this line the linker could miss their definitions.
template class FacilityResultObject<AttributeMap>;

}  // namespace Simulation::Quendel::Results
