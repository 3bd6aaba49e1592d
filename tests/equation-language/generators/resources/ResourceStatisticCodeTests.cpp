/*
 * Checks the C# value type and the library call for each statistic in a table. A row gives the
 * type's text and the short function name, while the module in front is chosen from the resource
 * kind in the statistic's traits, so a wrong kind there shows up as a wrong module in the expected
 * text. No model or evaluator takes part: the expressions are built in a bare arena and compared
 * as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/resources/ResourceStatisticCode.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Generators;
using Code::CodeArena;

std::string Print(const Code::Expr* e) { return CompGenerators::GenerateByExpression(*e); }

// Every statistic with its value type and the library function that reads it.
TEST(ResourceStatisticCode, ReadsEachStatisticWithItsLibraryFunction) {
    struct Row {
        ResourceStatistic q;
        const char* type;
        const char* readOut;   // over the queue, facility or storage cell this.entity3 at point
    };
    // Each prefix ends in a dot, so a row's function name can be appended directly. The prefix
    // also tells apart functions with the same name, such as WaitTime, which all three modules
    // have.
    const std::string F = "Simulation.Quendel.Blocks.FacilityModule.", Q = "Simulation.Quendel.Blocks.QueueModule.",
                      S = "Simulation.Quendel.Blocks.StorageModule.";
    const char* timing = "Simulation.Quendel.TimingStats<int>";
    const char* sampling = "Simulation.Quendel.SamplingStats<double>";
    using R = ResourceStatistic;
    // The function name cannot be derived from the enumerator: the queue length statistics, for
    // example, are read by QueueCount and QueueCountStats.
    const Row rows[] = {
        {R::FacilityCaptureCount, "int", "CaptureCount"},
        {R::FacilityCount, "int", "Count"},
        {R::FacilityCountStats, timing, "CountStats"},
        {R::FacilityHoldingTime, sampling, "HoldingTime"},
        {R::FacilityInterrupted, "bool", "IsInterrupted"},
        {R::FacilityQueueLength, "int", "QueueCount"},
        {R::FacilityQueueLengthStats, timing, "QueueCountStats"},
        {R::FacilityTotalHoldingTime, "double", "TotalHoldingTime"},
        {R::FacilityTotalWaitTime, "double", "TotalWaitTime"},
        {R::FacilityUtilisationCount, "int", "UtilisationCount"},
        {R::FacilityUtilisationCountStats, timing, "UtilisationCountStats"},
        {R::FacilityWaitTime, sampling, "WaitTime"},
        {R::QueueContent, "int", "Content"},
        {R::QueueContentStats, timing, "ContentStats"},
        {R::QueueEnqueueCount, "int", "EnqueueCount"},
        {R::QueueNonZeroEntryWaitTime, sampling, "NonZeroEntryWaitTime"},
        {R::QueueWaitTime, sampling, "WaitTime"},
        {R::QueueZeroEntryEnqueueCount, "int", "ZeroEntryEnqueueCount"},
        {R::StorageAverageHoldingTime, "double", "AverageHoldingTime"},
        {R::StorageContent, "int", "Content"},
        {R::StorageContentStats, timing, "ContentStats"},
        {R::StorageContentUtilisation, "int", "ContentUtilisation"},
        {R::StorageContentUtilisationStats, timing, "ContentUtilisationStats"},
        {R::StorageQueueLength, "int", "QueueCount"},
        {R::StorageQueueLengthStats, timing, "QueueCountStats"},
        {R::StorageTotalWaitTime, "double", "TotalWaitTime"},
        {R::StorageUseCount, "int", "UseCount"},
        {R::StorageUsedContent, "int", "UsedContent"},
        {R::StorageWaitTime, sampling, "WaitTime"},
    };
    // Stops the build when the table and the enumeration drift apart. The 29 rows must be one
    // fewer than ResourceStatisticCount, and as only sizes are compared, each statistic needs
    // exactly one row.
    static_assert(std::size(rows) == ResourceStatisticCount - 1);
    for (const Row& row : rows) {
        CodeArena a;
        const ResourceStatisticTraits& t = TraitsOf(row.q);
        const std::string module = t.Kind == ResourceKind::Facility ? F : t.Kind == ResourceKind::Queue ? Q : S;
        // Print accepts only expressions, so the type is wrapped in a type reference to get its
        // text.
        const auto type = ResourceStatisticCode::ValueType(a, ResourceStatisticCode::ValueOf(row.q));
        EXPECT_EQ(Print(a.TypeReference(type)), row.type) << t.Name;
        // For the queue content the full text is
        // Simulation.Quendel.Blocks.QueueModule.Content(this.entity3.Value).Invoke.Invoke(point):
        // the function takes the entity inside the cell, and its result is then applied to the
        // point.
        EXPECT_EQ(Print(ResourceStatisticCode::ReadOut(a, row.q, a.Field(a.This(), "entity3"), a.Argument("point"))),
                  module + row.readOut + "(this.entity3.Value).Invoke.Invoke(point)")
            << t.Name;
    }
}

}  // namespace
