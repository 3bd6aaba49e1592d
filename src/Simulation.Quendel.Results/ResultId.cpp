/*
 * Implements ordering, hashing and diagnostic text for result ids. All three start from the case's
 * ordinal and turn to the description only for a custom id, which keeps them in step with
 * operator==. The name table is indexed by the same ordinal, so its rows must stay in enum order.
 */
#include "ResultId.h"

#include <functional>

namespace Simulation::Quendel::Results {

namespace {
// The row count is fixed at 99 by the array bound. A surplus name fails to compile, but a missing
// one leaves an empty view in the last row, and a swapped pair goes unnoticed by the compiler.
constexpr std::string_view caseNames[ResultIdCaseCount] = {
    "TimeId",
    "SamplingStatsCountId",
    "SamplingStatsMinimumId",
    "SamplingStatsMaximumId",
    "SamplingStatsMeanId",
    "SamplingStatsMean2Id",
    "SamplingStatsVarianceId",
    "SamplingStatsDeviationId",
    "TimingStatsCountId",
    "TimingStatsMinimumId",
    "TimingStatsMaximumId",
    "TimingStatsMinimumTimeId",
    "TimingStatsMaximumTimeId",
    "TimingStatsStartTimeId",
    "TimingStatsLastTimeId",
    "TimingStatsMeanId",
    "TimingStatsVarianceId",
    "TimingStatsDeviationId",
    "TimingStatsSumId",
    "TimingStatsSum2Id",
    "QueueInputStrategyId",
    "QueueStoringStrategyId",
    "QueueOutputStrategyId",
    "QueueEmptyId",
    "QueueFullId",
    "QueueMaxCountId",
    "QueueCountId",
    "QueueCountStatsId",
    "QueueInputCountId",
    "QueueLostCountId",
    "QueueStoreCountId",
    "QueueOutputRequestCountId",
    "QueueOutputCountId",
    "QueueLoadFactorId",
    "QueueInputRateId",
    "QueueStoreRateId",
    "QueueOutputRequestRateId",
    "QueueOutputRateId",
    "QueueWaitTimeId",
    "QueueTotalWaitTimeId",
    "QueueInputWaitTimeId",
    "QueueOutputWaitTimeId",
    "QueueRateId",
    "ServerInitStateId",
    "ServerStateId",
    "ServerTotalInputWaitTimeId",
    "ServerTotalProcessingTimeId",
    "ServerTotalOutputWaitTimeId",
    "ServerTotalPreemptionTimeId",
    "ServerInputWaitTimeId",
    "ServerProcessingTimeId",
    "ServerOutputWaitTimeId",
    "ServerPreemptionTimeId",
    "ServerInputWaitFactorId",
    "ServerProcessingFactorId",
    "ServerOutputWaitFactorId",
    "ServerPreemptionFactorId",
    "ArrivalProcessingTimeId",
    "ResourceCountId",
    "ResourceCountStatsId",
    "ResourceUtilisationCountId",
    "ResourceUtilisationCountStatsId",
    "ResourceQueueCountId",
    "ResourceQueueCountStatsId",
    "ResourceTotalWaitTimeId",
    "ResourceWaitTimeId",
    "BlockQueueEmptyId",
    "BlockQueueContentId",
    "BlockQueueContentStatsId",
    "BlockEnqueueCountId",
    "BlockZeroEntryEnqueueCountId",
    "BlockQueueWaitTimeId",
    "BlockNonZeroEntryQueueWaitTimeId",
    "BlockQueueRateId",
    "FacilityQueueCountId",
    "FacilityQueueCountStatsId",
    "FacilityTotalWaitTimeId",
    "FacilityWaitTimeId",
    "FacilityTotalHoldingTimeId",
    "FacilityHoldingTimeId",
    "FacilityInterruptedId",
    "FacilityCountId",
    "FacilityCountStatsId",
    "FacilityCaptureCountId",
    "FacilityUtilisationCountId",
    "FacilityUtilisationCountStatsId",
    "StorageCapacityId",
    "StorageQueueCountId",
    "StorageQueueCountStatsId",
    "StorageTotalWaitTimeId",
    "StorageWaitTimeId",
    "StorageAverageHoldingTimeId",
    "StorageContentId",
    "StorageContentStatsId",
    "StorageUseCountId",
    "StorageUsedContentId",
    "StorageContentUtilisationId",
    "StorageContentUtilisationStatsId",
    "CustomResultId",
};
}  // namespace

// Passing nullopt gives an id equal to the one the constructor makes from the bare case.
ResultId ResultId::CustomResultId(std::optional<std::string> description) {
    ResultId id(ResultIdCase::CustomResultId);
    id.description_ = std::move(description);
    return id;
}

// Orders by ordinal first, then by description, and reports equal exactly when operator== does.
std::strong_ordering operator<=>(const ResultId& a, const ResultId& b) {
    if (auto c = a.Ordinal() <=> b.Ordinal(); c != 0) return c;
    // Two ids of the same fixed case end here as equal, since neither has a description. For
    // custom ids false sorts before true, so one without a description comes before one with it.
    if (!a.description_ || !b.description_) return a.description_.has_value() <=> b.description_.has_value();
    int c = a.description_->compare(*b.description_);
    // compare returns an int of which only the sign matters, so it is mapped to the three
    // orderings by hand.
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// Equal ids must hash alike, so the hash uses just what operator== compares. TimeId gives 0; a
// custom id gives 98 without a description and 98 * 31 + 1 = 3039 plus the string's hash with one,
// wrapping around on overflow.
std::size_t ResultId::Hash() const noexcept {
    if (case_ != ResultIdCase::CustomResultId) return static_cast<std::size_t>(Ordinal());
    std::size_t h = static_cast<std::size_t>(Ordinal());
    if (description_) h = h * 31 + std::hash<std::string>{}(*description_) + 1;
    return h;
}

std::string ResultId::ToString() const {
    std::string s(CaseName(case_));
    if (case_ == ResultIdCase::CustomResultId)
        s += description_ ? " \"" + *description_ + "\"" : std::string(" <none>");
    return s;
}

std::string_view CaseName(ResultIdCase c) {
    auto i = static_cast<std::int32_t>(c);
    // The enum has a fixed underlying type, so any int32 can be cast to it, and the range check
    // keeps such a value out of the table. The view points at a string literal, so callers may
    // keep it.
    return i >= 0 && i < ResultIdCaseCount ? caseNames[i] : std::string_view("<invalid>");
}

}  // namespace Simulation::Quendel::Results
