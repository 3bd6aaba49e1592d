/*
 * Defines the identity of a result as a case number plus, for a custom quantity, an optional
 * description. The number does several jobs: it is the primary sort key, the hash of a fixed case
 * and the index into the tables of names and descriptions. Equality, order and hash are built on
 * the same two fields, so ids can serve as keys in both ordered and hashed containers.
 */
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Simulation::Quendel::Results {

// The standard quantity a result stands for; the ordinal is the position.
enum class ResultIdCase : std::int32_t {
    TimeId = 0,
    SamplingStatsCountId = 1,
    SamplingStatsMinimumId = 2,
    SamplingStatsMaximumId = 3,
    SamplingStatsMeanId = 4,
    SamplingStatsMean2Id = 5,
    SamplingStatsVarianceId = 6,
    SamplingStatsDeviationId = 7,
    // Several quantities here share their description with a sampling one: this case and
    // SamplingStatsCountId both read "count". Code that must tell them apart needs the case or its
    // name.
    TimingStatsCountId = 8,
    TimingStatsMinimumId = 9,
    TimingStatsMaximumId = 10,
    TimingStatsMinimumTimeId = 11,
    TimingStatsMaximumTimeId = 12,
    TimingStatsStartTimeId = 13,
    TimingStatsLastTimeId = 14,
    TimingStatsMeanId = 15,
    TimingStatsVarianceId = 16,
    TimingStatsDeviationId = 17,
    TimingStatsSumId = 18,
    TimingStatsSum2Id = 19,
    QueueInputStrategyId = 20,
    QueueStoringStrategyId = 21,
    QueueOutputStrategyId = 22,
    QueueEmptyId = 23,
    QueueFullId = 24,
    QueueMaxCountId = 25,
    QueueCountId = 26,
    QueueCountStatsId = 27,
    QueueInputCountId = 28,
    QueueLostCountId = 29,
    QueueStoreCountId = 30,
    QueueOutputRequestCountId = 31,
    QueueOutputCountId = 32,
    QueueLoadFactorId = 33,
    QueueInputRateId = 34,
    QueueStoreRateId = 35,
    QueueOutputRequestRateId = 36,
    QueueOutputRateId = 37,
    QueueWaitTimeId = 38,
    QueueTotalWaitTimeId = 39,
    QueueInputWaitTimeId = 40,
    QueueOutputWaitTimeId = 41,
    // Described as the queue size divided by the wait time, unlike the four rates above, which
    // count items or requests per time.
    QueueRateId = 42,
    ServerInitStateId = 43,
    ServerStateId = 44,
    ServerTotalInputWaitTimeId = 45,
    ServerTotalProcessingTimeId = 46,
    ServerTotalOutputWaitTimeId = 47,
    ServerTotalPreemptionTimeId = 48,
    ServerInputWaitTimeId = 49,
    ServerProcessingTimeId = 50,
    ServerOutputWaitTimeId = 51,
    ServerPreemptionTimeId = 52,
    // This case and the next three are described as shares from 0 to 1, whereas the ServerTotal
    // cases and the four just above are times.
    ServerInputWaitFactorId = 53,
    ServerProcessingFactorId = 54,
    ServerOutputWaitFactorId = 55,
    ServerPreemptionFactorId = 56,
    ArrivalProcessingTimeId = 57,
    ResourceCountId = 58,
    ResourceCountStatsId = 59,
    ResourceUtilisationCountId = 60,
    ResourceUtilisationCountStatsId = 61,
    ResourceQueueCountId = 62,
    ResourceQueueCountStatsId = 63,
    ResourceTotalWaitTimeId = 64,
    ResourceWaitTimeId = 65,
    BlockQueueEmptyId = 66,
    BlockQueueContentId = 67,
    BlockQueueContentStatsId = 68,
    BlockEnqueueCountId = 69,
    BlockZeroEntryEnqueueCountId = 70,
    BlockQueueWaitTimeId = 71,
    BlockNonZeroEntryQueueWaitTimeId = 72,
    BlockQueueRateId = 73,
    FacilityQueueCountId = 74,
    FacilityQueueCountStatsId = 75,
    FacilityTotalWaitTimeId = 76,
    FacilityWaitTimeId = 77,
    FacilityTotalHoldingTimeId = 78,
    FacilityHoldingTimeId = 79,
    FacilityInterruptedId = 80,
    FacilityCountId = 81,
    FacilityCountStatsId = 82,
    FacilityCaptureCountId = 83,
    FacilityUtilisationCountId = 84,
    FacilityUtilisationCountStatsId = 85,
    StorageCapacityId = 86,
    StorageQueueCountId = 87,
    StorageQueueCountStatsId = 88,
    StorageTotalWaitTimeId = 89,
    StorageWaitTimeId = 90,
    StorageAverageHoldingTimeId = 91,
    StorageContentId = 92,
    StorageContentStatsId = 93,
    StorageUseCountId = 94,
    StorageUsedContentId = 95,
    StorageContentUtilisationId = 96,
    StorageContentUtilisationStatsId = 97,
    // Must stay last: the description table has one row fewer than there are cases and leaves out
    // exactly this one.
    CustomResultId = 98,
};

// Must equal the last ordinal plus one, 98 + 1 = 99, since it sizes both tables and bounds their
// lookups. A new fixed case goes before CustomResultId and needs a row at the same position in
// each table.
inline constexpr std::int32_t ResultIdCaseCount = 99;

// Which standard quantity a result is. Every case but CustomResultId is a plain constant; a
// CustomResultId carries an optional description of the model's own quantity.
class ResultId {
public:
    // A fixed case; CustomResultId made this way carries no description.
    ResultId(ResultIdCase c) noexcept : case_(c) {}  // NOLINT: ids read as their cases

    // The only place that fills the description, which is why a fixed case has none.
    static ResultId CustomResultId(std::optional<std::string> description);

    ResultIdCase Case() const noexcept { return case_; }
    std::int32_t Ordinal() const noexcept { return static_cast<std::int32_t>(case_); }
    // The description a CustomResultId carries; absent for every other case.
    const std::optional<std::string>& ResultDescription() const noexcept { return description_; }

    // Written out because an operator<=> that is not defaulted does not supply operator==. Two
    // custom ids are equal only if both lack a description or both have the same text.
    friend bool operator==(const ResultId& a, const ResultId& b) {
        return a.case_ == b.case_ && a.description_ == b.description_;
    }
    friend std::strong_ordering operator<=>(const ResultId& a, const ResultId& b);

    std::size_t Hash() const noexcept;
    // Diagnostic form: the case name, with the description of a CustomResultId.
    std::string ToString() const;

private:
    ResultIdCase case_;
    // Compared and ordered along with the case, so two custom quantities with different texts are
    // different ids.
    std::optional<std::string> description_;
};

// The name of a case, such as "TimeId".
std::string_view CaseName(ResultIdCase c);

}  // namespace Simulation::Quendel::Results

// Lets a ResultId be the key of std::unordered_map and std::unordered_set without naming a hash.
template <>
struct std::hash<Simulation::Quendel::Results::ResultId> {
    std::size_t operator()(const Simulation::Quendel::Results::ResultId& id) const noexcept { return id.Hash(); }
};
