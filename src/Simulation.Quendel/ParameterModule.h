/*
 * Builds parameters, computations that take a run and give a value, out of functions, other
 * parameters, constants and the run itself. Map, Lift2 and OfArray hand their arguments on to the
 * shared Kind templates. Memo is the one piece here with state of its own: it turns a parameter
 * that may give a new value at each invocation into one that keeps its value per run index.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "Computation.h"
#include "Generator.h"
#include "MemoCells.h"
#include "Specs.h"

namespace Simulation::Quendel {

namespace ParameterModule {

template <typename F, typename T>
auto Map(F f, Parameter<T> m) {
    return ::Simulation::Quendel::Detail::MapKind(std::move(f), std::move(m));
}

template <typename F, typename A, typename B>
auto Lift2(F f, Parameter<A> m1, Parameter<B> m2) {
    return ::Simulation::Quendel::Detail::Lift2Kind(std::move(f), std::move(m1), std::move(m2));
}

template <typename T>
Parameter<std::vector<T>> OfArray(std::vector<Parameter<T>> ms) {
    return ::Simulation::Quendel::Detail::OfArrayKind(std::move(ms));
}

// Thrown with this text when the run's index already has an entry but the entry's unique id is
// another run's.
inline constexpr const char* MemoMisuseMessage =
    "Detected a logical error when the external parameter was misused repeatedly. Such a parameter should be "
    "created anew for each new simulation run especially if it performs some side effect.";

// One value per run index, computed by the first run with that index; a later run that comes with
// an index already taken is refused.
template <typename T>
Parameter<T> Memo(Parameter<T> m) {
    // Copies of the returned parameter share this table, while a second call of Memo starts an
    // empty one. With m = RandomUniform(0, 1), run index 3 draws once and then rereads that
    // number, and index 4 draws its own.
    auto table = std::make_shared<Detail::RunIndexTable<T>>();
    return Parameter<T>([m = std::move(m), table](const Run& r) -> T {
        // The computation runs under the table's lock. If m throws, nothing is published and the
        // next invocation computes again; if m invokes this memo on the same thread, the table
        // throws instead of deadlocking.
        return table->Get(r, [&](const Run& run) { return m.Invoke(run); }, MemoMisuseMessage);
    });
}

// Read-outs of the run, one value each per process.
const Parameter<::Simulation::Quendel::Specs>& Specs();
const Parameter<double>& StartTime();
const Parameter<double>& StopTime();
const Parameter<double>& DT();
const Parameter<std::int32_t>& RunIndex();
const Parameter<std::int32_t>& RunCount();
const Parameter<std::shared_ptr<::Simulation::Quendel::Generator>>& Generator();

// A new draw from the run's generator at every invocation.
Parameter<double> RandomUniform(double minimum, double maximum);
Parameter<std::int32_t> RandomUniformInt(std::int32_t minimum, std::int32_t maximum);
Parameter<double> RandomTriangular(double minimum, double median, double maximum);
Parameter<double> RandomNormal(double mean, double deviation);
Parameter<double> RandomExponential(double mean);
Parameter<double> RandomErlang(double beta, std::int32_t m);
Parameter<std::int32_t> RandomPoisson(double mean);
Parameter<std::int32_t> RandomBinomial(double probability, std::int32_t trials);

}  // namespace ParameterModule

struct ParameterBuilder {
    template <typename T>
    static Parameter<T> Return(T value) {
        // The captured value is const and stays in place, so each invocation returns a copy.
        return Parameter<T>([value = std::move(value)](const Run&) { return value; });
    }
    static Parameter<Unit> Zero() {
        return Parameter<Unit>([](const Run&) { return Unit{}; });
    }
};

}  // namespace Simulation::Quendel
