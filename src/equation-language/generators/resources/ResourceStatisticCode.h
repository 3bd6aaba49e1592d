#pragma once
#include <string_view>

#include "equation-language/computations/exprs/resources/ResourceStatistics.h"
#include "equation-language/generators/code/CodeModel.h"

// What generated code reads of the 29 resource statistics: the value's kind, the library module
// and function that read it, and the read-out at a point.
namespace Tarnwell::Lang::Computations::Generators::ResourceStatisticCode {

// The kind of value a statistic reads; the scalar kinds are the native type of its evaluator.
enum class Value { Integer, Boolean, Double, IntegerTimingStats, DoubleSamplingStats };

Value ValueOf(ResourceStatistic q);
// The library function that reads q ("QueueCount" for both queue lengths, "IsInterrupted").
std::string_view LibraryFunction(ResourceStatistic q);
// The library module of the resource's operations.
std::string_view LibraryModule(ResourceKind kind);
// The type of a value of that kind: int, bool, double, TimingStats<int>, SamplingStats<double>.
const Code::TypeRef* ValueType(Code::CodeArena& arena, Value value);

// Module.Function(cell.Value).Invoke.Invoke(point): the statistic of the resource that the
// reference cell holds, read at the library point that point gives.
const Code::Expr* ReadOut(Code::CodeArena& arena, ResourceStatistic q, const Code::Expr* cell,
                          const Code::Expr* point);

// The statistics without observations: TimingStatsModule.EmptyInt32s, SamplingStatsModule.EmptyDoubles.
const Code::Expr* EmptyIntegerTimingStats(Code::CodeArena& arena);
const Code::Expr* EmptyDoubleSamplingStats(Code::CodeArena& arena);

}  // namespace Tarnwell::Lang::Computations::Generators::ResourceStatisticCode
