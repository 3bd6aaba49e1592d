/*
 * Checks the identifiers of results and of their types, and the provider that turns a result id
 * into text for the user. A table pairs each fixed result id with its expected text, and its row
 * order doubles as the expected ordinal order. The later tests cover what the table cannot: ids
 * that share a text, custom ids that carry their own description, ordering and hashing, nested
 * array types, and which requests the provider answers itself or leaves to the culture. The
 * ordering and hash checks rest on the same ordinals as the table, so moving a case affects
 * several tests at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Simulation.Quendel.Results/ResultFormatInfo.h"
#include "Simulation.Quendel.Results/ResultId.h"
#include "Simulation.Quendel.Results/ResultTypeId.h"

using namespace ::Simulation::Quendel::Results;

namespace {
// One expected row. The position of a row in the table matters as much as its two fields, because
// the first test derives the expected ordinal from it.
struct Described {
    ResultIdCase Case;
    const char* Text;
};

// Every fixed id with the text shown to the user, character for character.
const Described descriptions[] = {
    {ResultIdCase::TimeId, "time"},
    {ResultIdCase::SamplingStatsCountId, "count"},
    {ResultIdCase::SamplingStatsMinimumId, "minimum"},
    {ResultIdCase::SamplingStatsMaximumId, "maximum"},
    {ResultIdCase::SamplingStatsMeanId, "mean"},
    {ResultIdCase::SamplingStatsMean2Id, "mean square"},
    {ResultIdCase::SamplingStatsVarianceId, "variance"},
    {ResultIdCase::SamplingStatsDeviationId, "deviation"},
    {ResultIdCase::TimingStatsCountId, "count"},
    {ResultIdCase::TimingStatsMinimumId, "minimum"},
    {ResultIdCase::TimingStatsMaximumId, "maximum"},
    {ResultIdCase::TimingStatsMinimumTimeId, "the time of minimum"},
    {ResultIdCase::TimingStatsMaximumTimeId, "the time of maximum"},
    {ResultIdCase::TimingStatsStartTimeId, "the start time"},
    {ResultIdCase::TimingStatsLastTimeId, "the last time"},
    {ResultIdCase::TimingStatsMeanId, "mean"},
    {ResultIdCase::TimingStatsVarianceId, "variance"},
    {ResultIdCase::TimingStatsDeviationId, "deviation"},
    {ResultIdCase::TimingStatsSumId, "sum"},
    {ResultIdCase::TimingStatsSum2Id, "sum square"},
    {ResultIdCase::QueueInputStrategyId, "the enqueueing strategy"},
    {ResultIdCase::QueueStoringStrategyId, "the storing strategy"},
    {ResultIdCase::QueueOutputStrategyId, "the dequeueing strategy"},
    {ResultIdCase::QueueEmptyId, "is the queue empty?"},
    {ResultIdCase::QueueFullId, "is the queue full?"},
    {ResultIdCase::QueueMaxCountId, "the queue capacity"},
    {ResultIdCase::QueueCountId, "the current queue size"},
    {ResultIdCase::QueueCountStatsId, "the queue size statistics"},
    {ResultIdCase::QueueInputCountId, "a total number of attempts to enqueue the items"},
    {ResultIdCase::QueueLostCountId, "a total number of the lost items when trying to enqueue"},
    {ResultIdCase::QueueStoreCountId, "a total number of the stored items"},
    {ResultIdCase::QueueOutputRequestCountId, "a total number of requests for dequeueing"},
    {ResultIdCase::QueueOutputCountId, "a total number of the dequeued items"},
    {ResultIdCase::QueueLoadFactorId, "the queue load (its size divided by its capacity)"},
    {ResultIdCase::QueueInputRateId, "how many attempts to enqueue per time?"},
    {ResultIdCase::QueueStoreRateId, "how many items were stored per time?"},
    {ResultIdCase::QueueOutputRequestRateId, "how many requests for dequeueing per time?"},
    {ResultIdCase::QueueOutputRateId, "how many items were dequeued per time?"},
    {ResultIdCase::QueueWaitTimeId, "the wait time (stored -> dequeued)"},
    {ResultIdCase::QueueTotalWaitTimeId, "the total wait time (tried to enqueue -> dequeued)"},
    {ResultIdCase::QueueInputWaitTimeId, "the enqueue wait time (tried to enqueue -> stored)"},
    {ResultIdCase::QueueOutputWaitTimeId, "the dequeue wait time (requested for dequeueing -> dequeued)"},
    {ResultIdCase::QueueRateId, "the average queue rate (= queue size / wait time)"},
    {ResultIdCase::ServerInitStateId, "the initial state"},
    {ResultIdCase::ServerStateId, "the current state"},
    {ResultIdCase::ServerTotalInputWaitTimeId, "the total time spent while waiting for input"},
    {ResultIdCase::ServerTotalProcessingTimeId, "the total time spent on actual processing the tasks"},
    {ResultIdCase::ServerTotalOutputWaitTimeId, "the total time spent on delivering the output"},
    {ResultIdCase::ServerTotalPreemptionTimeId, "the total time spent while being preempted"},
    {ResultIdCase::ServerInputWaitTimeId, "the time spent while waiting for input"},
    {ResultIdCase::ServerProcessingTimeId, "the time spent on processing the tasks"},
    {ResultIdCase::ServerOutputWaitTimeId, "the time spent on delivering the output"},
    {ResultIdCase::ServerPreemptionTimeId, "the time spent while being preempted"},
    {ResultIdCase::ServerInputWaitFactorId, "the relative time spent while waiting for input (from 0 to 1)"},
    {ResultIdCase::ServerProcessingFactorId, "the relative time spent on processing the tasks (from 0 to 1)"},
    {ResultIdCase::ServerOutputWaitFactorId, "the relative time spent on delivering the output (from 0 to 1)"},
    {ResultIdCase::ServerPreemptionFactorId, "the relative time spent while being preempted (from 0 to 1)"},
    {ResultIdCase::ArrivalProcessingTimeId, "the processing time of arrivals"},
    {ResultIdCase::ResourceCountId, "the current available count"},
    {ResultIdCase::ResourceCountStatsId, "the available count statistics"},
    {ResultIdCase::ResourceUtilisationCountId, "the current utilisation count"},
    {ResultIdCase::ResourceUtilisationCountStatsId, "the utilisation count statistics"},
    {ResultIdCase::ResourceQueueCountId, "the current queue length"},
    {ResultIdCase::ResourceQueueCountStatsId, "the queue length statistics"},
    {ResultIdCase::ResourceTotalWaitTimeId, "the total waiting time"},
    {ResultIdCase::ResourceWaitTimeId, "the waiting time"},
    {ResultIdCase::BlockQueueEmptyId, "is the queue empty?"},
    {ResultIdCase::BlockQueueContentId, "the current queue content"},
    {ResultIdCase::BlockQueueContentStatsId, "the queue content statistics"},
    {ResultIdCase::BlockEnqueueCountId, "the enqueue count"},
    {ResultIdCase::BlockZeroEntryEnqueueCountId, "the zero entry enqueue count"},
    {ResultIdCase::BlockQueueWaitTimeId, "the queue wait time"},
    {ResultIdCase::BlockNonZeroEntryQueueWaitTimeId, "the non-zero entry queue wait time"},
    {ResultIdCase::BlockQueueRateId, "the queue rate"},
    {ResultIdCase::FacilityQueueCountId, "the current queue length"},
    {ResultIdCase::FacilityQueueCountStatsId, "the queue length statistics"},
    {ResultIdCase::FacilityTotalWaitTimeId, "the total waiting time"},
    {ResultIdCase::FacilityWaitTimeId, "the waiting time"},
    {ResultIdCase::FacilityTotalHoldingTimeId, "the total holding time"},
    {ResultIdCase::FacilityHoldingTimeId, "the holding time"},
    {ResultIdCase::FacilityInterruptedId, "is the facility interrupted?"},
    {ResultIdCase::FacilityCountId, "the current available count"},
    {ResultIdCase::FacilityCountStatsId, "the available count statistics"},
    {ResultIdCase::FacilityCaptureCountId, "the capture count"},
    {ResultIdCase::FacilityUtilisationCountId, "the current utilisation count"},
    {ResultIdCase::FacilityUtilisationCountStatsId, "the utilisation count statistics"},
    {ResultIdCase::StorageCapacityId, "capacity"},
    {ResultIdCase::StorageQueueCountId, "the current queue length"},
    {ResultIdCase::StorageQueueCountStatsId, "the queue length statistics"},
    {ResultIdCase::StorageTotalWaitTimeId, "the total waiting time"},
    {ResultIdCase::StorageWaitTimeId, "the waiting time"},
    {ResultIdCase::StorageAverageHoldingTimeId, "the average holding time"},
    {ResultIdCase::StorageContentId, "the current content"},
    {ResultIdCase::StorageContentStatsId, "the content statistics"},
    {ResultIdCase::StorageUseCountId, "the use count"},
    {ResultIdCase::StorageUsedContentId, "the used content"},
    {ResultIdCase::StorageContentUtilisationId, "the current content utilisation"},
    {ResultIdCase::StorageContentUtilisationStatsId, "the content utilisation statistics"},
};
}  // namespace

// Walks the table once, checking text and ordinal together. A new fixed case therefore needs its
// row at the matching position, and both uses of 98 in this test must change with it.
TEST(ResultId, EveryFixedCaseHasItsDescriptionAndOrdinal) {
    auto info = ResultFormatInfo::CurrentInfo();
    // The loop sees only the rows that exist, so a row missing from the end would pass unnoticed
    // without this count. A wrong size ends the test before the loop can report a shifted ordinal
    // for row after row.
    ASSERT_EQ(std::size(descriptions), 98u);
    std::int32_t ordinal = 0;
    for (const Described& d : descriptions) {
        ResultId id(d.Case);
        // The counter advances once for each row whether or not the check passes: TimeId is
        // expected at 0, SamplingStatsCountId at 1, and the last row at 97.
        EXPECT_EQ(id.Ordinal(), ordinal++);
        // The text is wrapped in an optional because the provider may have no description to give.
        // Several rows share a text, so the case name is added to tell which row failed.
        EXPECT_EQ(info->GetDescription(id), std::optional<std::string>(d.Text)) << CaseName(d.Case);
    }
    // The 98 fixed cases take the ordinals 0 to 97, which leaves 98 for the custom case. It is
    // checked apart from the table because its description belongs to the single id and not to the
    // case.
    EXPECT_EQ(ResultId(ResultIdCase::CustomResultId).Ordinal(), 98);
}

// Both pairs show the same words to the user, \"count\" and \"is the queue empty?\". The ids must
// still differ, so a description cannot serve as a key for looking up a result.
TEST(ResultId, SharedTextsStayDifferentIds) {
    auto info = ResultFormatInfo::CurrentInfo();
    for (auto [a, b] : {std::pair{ResultIdCase::SamplingStatsCountId, ResultIdCase::TimingStatsCountId},
                        std::pair{ResultIdCase::QueueEmptyId, ResultIdCase::BlockQueueEmptyId}}) {
        EXPECT_EQ(info->GetDescription(a), info->GetDescription(b));
        // The cases are turned into ids explicitly, so that the comparison of ResultId is tested
        // and not that of the enumeration.
        EXPECT_NE(ResultId(a), ResultId(b));
    }
}

// The provider is created without an inner one, so the descriptions found here can come only from
// the ids themselves.
TEST(ResultId, CustomIdsCarryTheirDescriptionWhateverTheInnerProvider) {
    auto info = ResultFormatInfo::CreateInfo(nullptr);
    // An id made without a description yields no value rather than an empty string, so a caller
    // can tell the two apart.
    EXPECT_EQ(info->GetDescription(ResultId::CustomResultId(std::nullopt)), std::nullopt);
    EXPECT_EQ(info->GetDescription(ResultId::CustomResultId("stock of goods")), "stock of goods");
    EXPECT_EQ(ResultId::CustomResultId("a"), ResultId::CustomResultId("a"));
    EXPECT_NE(ResultId::CustomResultId("a"), ResultId::CustomResultId(std::nullopt));
}

// The ordinal is compared first and the description only between custom ids. Fixed ids therefore
// sort before custom ones, whatever their texts are.
TEST(ResultId, OrderingByOrdinalThenDescription) {
    ResultId none = ResultId::CustomResultId(std::nullopt);
    ResultId a = ResultId::CustomResultId("a");
    ResultId b = ResultId::CustomResultId("b");
    // A missing description is less than every present one, even the empty string, which is the
    // order std::optional itself uses.
    EXPECT_LT(none, ResultId::CustomResultId(""));
    EXPECT_LT(a, b);
    // This is the boundary between the two groups: the last fixed id has ordinal 97 and a custom
    // id has 98.
    EXPECT_LT(ResultId(ResultIdCase::StorageContentUtilisationStatsId), none);
    EXPECT_LT(ResultId(ResultIdCase::TimeId), ResultId(ResultIdCase::SamplingStatsCountId));
    // The values go in out of order so that the set has to sort them: ordinal 0, then 42, then the
    // three custom ids as none, \"a\", \"b\".
    std::set<ResultId> sorted{b, none, ResultIdCase::QueueRateId, a, ResultIdCase::TimeId};
    std::vector<ResultId> expected{ResultIdCase::TimeId, ResultIdCase::QueueRateId, none, a, b};
    EXPECT_EQ(std::vector<ResultId>(sorted.begin(), sorted.end()), expected);
    // The hash of a fixed id is its ordinal, and QueueRateId stands in row 42 of the table,
    // counted from zero.
    EXPECT_EQ(ResultId(ResultIdCase::QueueRateId).Hash(), 42u);
    // Two ids built separately from equal descriptions must hash alike, as they compare equal and
    // may be keys of an unordered container.
    EXPECT_EQ(a.Hash(), ResultId::CustomResultId("a").Hash());
}

// An array type holds the type of its elements, which may again be an array. Equality, hash, order
// and text all have to follow that nesting to its end and not stop at the outer case.
TEST(ResultTypeId, ArrayKindsNestAndCompareStructurally) {
    using C = ResultTypeIdCase;
    ResultTypeId ints = ResultTypeId::ArrayId(C::IntId);
    EXPECT_NE(ints, ResultTypeId::ArrayId(C::DoubleId));
    EXPECT_NE(ints, ResultTypeId(C::IntId));
    // The two sides are built separately and share no inner id, so they can be equal only if the
    // contents are compared.
    EXPECT_EQ(ResultTypeId::ArrayId(ints), ResultTypeId::ArrayId(ResultTypeId::ArrayId(C::IntId)));
    EXPECT_EQ(ResultTypeId::ArrayId(ints).Hash(), ResultTypeId::ArrayId(ResultTypeId::ArrayId(C::IntId)).Hash());
    // Both sides are arrays, so the element types decide, and IntId comes before DoubleId.
    EXPECT_LT(ints, ResultTypeId::ArrayId(C::DoubleId));
    // Here the outer cases differ and decide alone; the nested element type plays no part.
    EXPECT_LT(ResultTypeId::ArrayId(ints), ResultTypeId(C::SeparatorId));
    EXPECT_EQ(ResultTypeId::ArrayId(ints).ToString(), "ArrayId(ArrayId(IntId))");
    EXPECT_EQ(ResultTypeId(C::StorageId).Ordinal(), 19);
    // The plain constructor has no place for an element type, so it refuses ArrayId. Array types
    // have to be made through the ArrayId function.
    EXPECT_THROW(ResultTypeId(C::ArrayId), std::logic_error);
}

TEST(ResultFormatInfo, AnswersIdKindsItselfAndPassesNumbersToTheCulture) {
    auto info = ResultFormatInfo::CurrentInfo();
    // For these two kinds the provider found must be the very object that was asked, which is why
    // pointers are compared.
    for (FormatKind kind : {FormatKind::ResultId, FormatKind::ResultTypeId})
        EXPECT_EQ(FormatProviderModule::ProviderOf(*info, kind), info.get());
    FormatObject number = info->GetFormat(FormatKind::Number);
    ASSERT_TRUE(std::holds_alternative<const Tarnwell::NumberText::NumberFormat*>(number));
    // The addresses are compared, so the number format must be the one held by the current culture
    // and not an equal copy.
    EXPECT_EQ(std::get<const Tarnwell::NumberText::NumberFormat*>(number), &CultureFormat::Current()->Number());
    // A kind that is answered neither by the provider nor by the culture comes back as monostate,
    // so callers have to test for it before they use std::get.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(info->GetFormat(FormatKind::Experiment)));
    EXPECT_EQ(ResultFormatInfo::From(*info), info.get());
}
