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

template <typename F, typename T, typename U = std::decay_t<std::invoke_result_t<const F&, T>>>
Parameter<U> Map(F f, Parameter<T> m) {
    return Parameter<U>([f = std::move(f), m = std::move(m)](const Run& r) { return f(m.Invoke(r)); });
}

template <typename F, typename A, typename B, typename C = std::decay_t<std::invoke_result_t<const F&, A, B>>>
Parameter<C> Lift2(F f, Parameter<A> m1, Parameter<B> m2) {
    return Parameter<C>([f = std::move(f), m1 = std::move(m1), m2 = std::move(m2)](const Run& r) {
        A a = m1.Invoke(r);
        B b = m2.Invoke(r);
        return f(std::move(a), std::move(b));
    });
}

template <typename T>
Parameter<std::vector<T>> OfArray(std::vector<Parameter<T>> ms) {
    return Parameter<std::vector<T>>([ms = std::move(ms)](const Run& r) {
        std::vector<T> out;
        out.reserve(ms.size());
        for (const auto& m : ms) out.push_back(m.Invoke(r));
        return out;
    });
}

inline constexpr const char* MemoMisuseMessage =
    "Detected a logical error when the external parameter was misused repeatedly. Such a parameter should be "
    "created anew for each new simulation run especially if it performs some side effect.";

// One value per run index, computed by the first run with that index; a later run that comes with
// an index already taken is refused.
template <typename T>
Parameter<T> Memo(Parameter<T> m) {
    auto table = std::make_shared<Detail::RunIndexTable<T>>();
    return Parameter<T>([m = std::move(m), table](const Run& r) -> T {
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
        return Parameter<T>([value = std::move(value)](const Run&) { return value; });
    }
    static Parameter<Unit> Zero() {
        return Parameter<Unit>([](const Run&) { return Unit{}; });
    }
};

}  // namespace Simulation::Quendel
