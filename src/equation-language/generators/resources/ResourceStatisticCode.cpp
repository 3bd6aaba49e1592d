/*
 * Translates a resource statistic into what generated code needs to read it: a value kind, a
 * library module and function, and the call that evaluates them at a point. The value kind is
 * derived from the statistic's traits, while the function name comes from a table indexed by the
 * enumerator. ReadOut combines module and function with the resource's cell. The empty statistics
 * serve as starting values for fields that hold accumulated statistics.
 */
#include "equation-language/generators/resources/ResourceStatisticCode.h"

#include <array>

#include "equation-language/computations/Invariant.h"
#include "equation-language/generators/TypeNames.h"

namespace Tarnwell::Lang::Computations::Generators {
namespace {

// The library's function names, in the order of the statistics table; a few differ from the
// language's names.
constexpr std::array<std::string_view, ResourceStatisticCount - 1> Functions{
    "CaptureCount",       "Count",         "CountStats",       "HoldingTime",        "IsInterrupted",
    "QueueCount",         "QueueCountStats", "TotalHoldingTime", "TotalWaitTime",    "UtilisationCount",
    "UtilisationCountStats", "WaitTime",   "Content",          "ContentStats",       "EnqueueCount",
    "NonZeroEntryWaitTime", "WaitTime",    "ZeroEntryEnqueueCount", "AverageHoldingTime", "Content",
    "ContentStats",       "ContentUtilisation", "ContentUtilisationStats", "QueueCount", "QueueCountStats",
    "TotalWaitTime",      "UseCount",      "UsedContent",      "WaitTime",
};

// The table has one entry fewer than there are statistics, so the one left out must be the last
// enumerator. A new statistic needs its name at the matching position, or every later lookup
// shifts by one.
std::size_t IndexOf(ResourceStatistic q) {
    const auto i = static_cast<std::size_t>(q);
    Invariant(i < Functions.size(), "the storage capacity is no library statistic");
    return i;
}

}  // namespace

// The signal decides first: T and P always give statistics objects, whatever the start is. Only
// for S does the start value tell the scalar type.
ResourceStatisticCode::Value ResourceStatisticCode::ValueOf(ResourceStatistic q) {
    const ResourceStatisticTraits& t = TraitsOf(q);
    switch (t.Signal) {
    case StatisticSignal::T: return Value::IntegerTimingStats;
    case StatisticSignal::P: return Value::DoubleSamplingStats;
    case StatisticSignal::S: break;
    }
    switch (t.Start) {
    case StatisticStart::False: return Value::Boolean;
    case StatisticStart::Double0:
    case StatisticStart::DoubleNaN: return Value::Double;
    // Integer0, Integer1 and Capacity all end here; a start at the storage's capacity is an
    // integer like the other counts.
    default: return Value::Integer;
    }
}

// The name alone is ambiguous: "WaitTime" stands in the table three times. It identifies a
// function only together with the module of the statistic's kind.
std::string_view ResourceStatisticCode::LibraryFunction(ResourceStatistic q) { return Functions[IndexOf(q)]; }

std::string_view ResourceStatisticCode::LibraryModule(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::Facility: return TypeNames::FacilityModule;
    case ResourceKind::Queue: return TypeNames::QueueModule;
    case ResourceKind::Storage: break;
    }
    return TypeNames::StorageModule;
}

const Code::TypeRef* ResourceStatisticCode::ValueType(Code::CodeArena& arena, Value value) {
    switch (value) {
    case Value::Integer: return arena.Type(TypeNames::Int32);
    case Value::Boolean: return arena.Type(TypeNames::Boolean);
    case Value::Double: return arena.Type(TypeNames::Double);
    case Value::IntegerTimingStats: return arena.Type(TypeNames::TimingStats, {arena.Type(TypeNames::Int32)});
    case Value::DoubleSamplingStats: break;
    }
    return arena.Type(TypeNames::SamplingStats, {arena.Type(TypeNames::Double)});
}

// For a queue statistic read by EnqueueCount and the cell this.entity7, the result is
// QueueModule.EnqueueCount(this.entity7.Value).Invoke.Invoke(point). The first Invoke is a
// property that yields a function, the second the call that applies it. Value is read when the
// generated code runs, so the cell must have been filled by then.
const Code::Expr* ResourceStatisticCode::ReadOut(Code::CodeArena& arena, ResourceStatistic q, const Code::Expr* cell,
                                                  const Code::Expr* point) {
    const Code::Expr* module = arena.TypeReference(arena.Type(LibraryModule(TraitsOf(q).Kind)));
    const Code::Expr* eventive = arena.Invoke(module, LibraryFunction(q), {arena.Property(cell, "Value")});
    return arena.Invoke(arena.Property(eventive, "Invoke"), "Invoke", {point});
}

const Code::Expr* ResourceStatisticCode::EmptyIntegerTimingStats(Code::CodeArena& arena) {
    // The empty value is a property of the module type itself, so it is read from a type reference
    // and not from an instance.
    return arena.Property(arena.TypeReference(arena.Type(TypeNames::TimingStatsModule)), "EmptyInt32s");
}

const Code::Expr* ResourceStatisticCode::EmptyDoubleSamplingStats(Code::CodeArena& arena) {
    return arena.Property(arena.TypeReference(arena.Type(TypeNames::SamplingStatsModule)), "EmptyDoubles");
}

}  // namespace Tarnwell::Lang::Computations::Generators
