#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "equation-language/computations/CompTerm.h"

// The resource statistics that equations read, one line each: the stem of the class names, the
// reserved name, the resource kind, the value's signal (S scalar, T integer timing statistics, P
// double sampling statistics), the start value and the prefix of the hidden space names. Each
// line gives a plain, a dynamics and a block term class and a dynamics expression class; the
// thirtieth quantity, Storage.capacity, is a single term class of its own.
#define TARNWELL_LANG_RESOURCE_STATISTICS(X)                                                                        \
    X(FacilityCaptureCount, "Facility.captureCount", Facility, S, Integer0, "(facility-capture-count-")             \
    X(FacilityCount, "Facility.count", Facility, S, Integer1, "(facility-count-")                                   \
    X(FacilityCountStats, "Facility.countStats", Facility, T, Stats1, "(facility-count-stats-")                     \
    X(FacilityHoldingTime, "Facility.holdingTime", Facility, P, NoSamples, "(facility-holding-time-")               \
    X(FacilityInterrupted, "Facility.isInterrupted", Facility, S, False, "(facility-interrupted-")                  \
    X(FacilityQueueLength, "Facility.queueLength", Facility, S, Integer0, "(facility-queue-length-")                \
    X(FacilityQueueLengthStats, "Facility.queueLengthStats", Facility, T, Stats0, "(facility-queue-length-stats-")  \
    X(FacilityTotalHoldingTime, "Facility.totalHoldingTime", Facility, S, Double0, "(facility-total-holding-time-") \
    X(FacilityTotalWaitTime, "Facility.totalWaitTime", Facility, S, Double0, "(facility-total-wait-time-")          \
    X(FacilityUtilisationCount, "Facility.utilisationCount", Facility, S, Integer0, "(facility-utilisation-count-") \
    X(FacilityUtilisationCountStats, "Facility.utilisationCountStats", Facility, T, Stats0,                         \
      "(facility-utilisation-count-stats-")                                                                         \
    X(FacilityWaitTime, "Facility.waitTime", Facility, P, NoSamples, "(facility-wait-time-")                        \
    X(QueueContent, "Queue.content", Queue, S, Integer0, "(queue-content-")                                         \
    X(QueueContentStats, "Queue.contentStats", Queue, T, Stats0, "(queue-content-stats-")                           \
    X(QueueEnqueueCount, "Queue.enqueueCount", Queue, S, Integer0, "(queue-enqueue-count-")                         \
    X(QueueNonZeroEntryWaitTime, "Queue.nonZeroEntryWaitTime", Queue, P, NoSamples,                                 \
      "(queue-non-zero-entry-wait-time-")                                                                           \
    X(QueueWaitTime, "Queue.waitTime", Queue, P, NoSamples, "(queue-wait-time-")                                    \
    X(QueueZeroEntryEnqueueCount, "Queue.zeroEntryEnqueueCount", Queue, S, Integer0,                                \
      "(queue-zero-entry-enqueue-count-")                                                                           \
    X(StorageAverageHoldingTime, "Storage.averageHoldingTime", Storage, S, DoubleNaN,                               \
      "(storage-average-holding-time-")                                                                             \
    X(StorageContent, "Storage.content", Storage, S, Capacity, "(storage-content-")                                 \
    X(StorageContentStats, "Storage.contentStats", Storage, T, StatsCapacity, "(storage-content-stats-")            \
    X(StorageContentUtilisation, "Storage.contentUtilisation", Storage, S, Integer0,                                \
      "(storage-content-utilisation-")                                                                              \
    X(StorageContentUtilisationStats, "Storage.contentUtilisationStats", Storage, T, Stats0,                        \
      "(storage-content-utilisation-stats-")                                                                        \
    X(StorageQueueLength, "Storage.queueLength", Storage, S, Integer0, "(storage-queue-length-")                    \
    X(StorageQueueLengthStats, "Storage.queueLengthStats", Storage, T, Stats0, "(storage-queue-length-stats-")      \
    X(StorageTotalWaitTime, "Storage.totalWaitTime", Storage, S, Double0, "(storage-total-wait-time-")              \
    X(StorageUseCount, "Storage.useCount", Storage, S, Integer0, "(storage-use-count-")                             \
    X(StorageUsedContent, "Storage.usedContent", Storage, S, Integer0, "(storage-used-content-")                    \
    X(StorageWaitTime, "Storage.waitTime", Storage, P, NoSamples, "(storage-wait-time-")

namespace Tarnwell::Lang::Computations {

// The thirty quantities, in table order, Storage.capacity last.
enum class ResourceStatistic {
#define TARNWELL_LANG_RESOURCE_STATISTIC_ID(Stem, Name, Kind, Signal, Start, Prefix) Stem,
    TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_RESOURCE_STATISTIC_ID)
#undef TARNWELL_LANG_RESOURCE_STATISTIC_ID
        StorageCapacity
};
inline constexpr std::size_t ResourceStatisticCount = static_cast<std::size_t>(ResourceStatistic::StorageCapacity) + 1;

enum class ResourceKind { Facility, Queue, Storage };

// The value's signal type: S the discrete scalar type (numbers and flags alike), T the discrete
// integer timing statistics type, P the discrete double sampling statistics type.
enum class StatisticSignal { S, T, P };

// The value at the start of a run: a number or false; the storage's capacity; the empty timing
// statistics with 0, 1 or the capacity added at the start time; the sampling statistics without
// observations.
enum class StatisticStart { Integer0, Integer1, Double0, DoubleNaN, False, Capacity, Stats0, Stats1, StatsCapacity, NoSamples };

// When a quantity is read: over the run in a unit of its own, or for the current transact inside a
// block computation. The plain form chooses one by the space it is resolved in.
enum class StatisticForm { Plain, Dynamics, Block };

// One line of the table with its translation functions and the term the compiler builds.
struct ResourceStatisticTraits {
    ResourceStatistic Id;
    std::string_view Stem;
    std::string_view Name;
    ResourceKind Kind;
    StatisticSignal Signal;
    StatisticStart Start;
    // Empty for Storage.capacity, which expands into no space.
    std::string_view Prefix;
    // The quantity for the current transact (for Storage.capacity, the constant capacity).
    Translations::TranslationOption (*Block)(const Translations::TranslationOption& resource);
    // The quantity over the run; none for Storage.capacity.
    CompTranslation (*Dynamics)(const Translations::TranslationOption& resource);
    // The plain term over the compiled argument.
    CompTermPtr (*MakeTerm)(CompTermPtr resource);
};

const std::array<ResourceStatisticTraits, ResourceStatisticCount>& ResourceStatistics();
inline const ResourceStatisticTraits& TraitsOf(ResourceStatistic s) {
    return ResourceStatistics()[static_cast<std::size_t>(s)];
}
// The line of a reserved name; none when the name is no resource statistic.
const ResourceStatisticTraits* FindResourceStatistic(std::string_view name);

// The quantity's signal over a resource of that type: its value's type when the type has the
// resource bit of the kind, the invalid type otherwise; the undefined dimension in both cases.
CompSignal StatisticSignalOf(const ResourceStatisticTraits& q, const CompTermPtr& resource);
// The quantity's value at the start of a run inside unit u.
CompTermPtr StatisticStartOf(const ResourceStatisticTraits& q, const CompTermPtr& resource, CompUnit& u);
// The quantity's reserved name, "(", the resource's text and ")".
std::string StatisticText(const ResourceStatisticTraits& q, const CompTermPtr& resource);

}  // namespace Tarnwell::Lang::Computations
