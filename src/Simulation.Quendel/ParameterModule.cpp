/*
 * Supplies parameters that read a field of the run or draw from its generator. The read-outs are
 * function-local statics, built at the first call and returned by reference; they hold nothing of
 * a run, so one object serves all runs. The random ones are built at each call with their
 * arguments captured by value, and draw nothing until they are invoked with a run.
 */
#include "ParameterModule.h"

namespace Simulation::Quendel::ParameterModule {

const Parameter<::Simulation::Quendel::Specs>& Specs() {
    // The type is written with its full path because inside this namespace the plain name Specs
    // finds this function.
    static const Parameter<::Simulation::Quendel::Specs> p([](const Run& r) { return r.Specs; });
    return p;
}
const Parameter<double>& StartTime() {
    static const Parameter<double> p([](const Run& r) { return r.Specs.StartTime; });
    return p;
}
const Parameter<double>& StopTime() {
    static const Parameter<double> p([](const Run& r) { return r.Specs.StopTime; });
    return p;
}
const Parameter<double>& DT() {
    static const Parameter<double> p([](const Run& r) { return r.Specs.DT; });
    return p;
}
const Parameter<std::int32_t>& RunIndex() {
    static const Parameter<std::int32_t> p([](const Run& r) { return r.Index; });
    return p;
}
const Parameter<std::int32_t>& RunCount() {
    static const Parameter<std::int32_t> p([](const Run& r) { return r.Count; });
    return p;
}
const Parameter<std::shared_ptr<::Simulation::Quendel::Generator>>& Generator() {
    // Gives a shared pointer, so a caller that keeps the result keeps the generator alive too.
    static const Parameter<std::shared_ptr<::Simulation::Quendel::Generator>> p(
        [](const Run& r) { return r.Generator; });
    return p;
}

Parameter<double> RandomUniform(double minimum, double maximum) {
    // Invoking the same parameter twice in a run draws twice and advances the generator twice;
    // wrap it in Memo to hold one number per run.
    return Parameter<double>([=](const Run& r) { return r.Generator->NextUniform(minimum, maximum); });
}
Parameter<std::int32_t> RandomUniformInt(std::int32_t minimum, std::int32_t maximum) {
    return Parameter<std::int32_t>([=](const Run& r) { return r.Generator->NextUniformInt(minimum, maximum); });
}
Parameter<double> RandomTriangular(double minimum, double median, double maximum) {
    return Parameter<double>([=](const Run& r) { return r.Generator->NextTriangular(minimum, median, maximum); });
}
Parameter<double> RandomNormal(double mean, double deviation) {
    return Parameter<double>([=](const Run& r) { return r.Generator->NextNormal(mean, deviation); });
}
Parameter<double> RandomExponential(double mean) {
    return Parameter<double>([=](const Run& r) { return r.Generator->NextExponential(mean); });
}
Parameter<double> RandomErlang(double beta, std::int32_t m) {
    return Parameter<double>([=](const Run& r) { return r.Generator->NextErlang(beta, m); });
}
Parameter<std::int32_t> RandomPoisson(double mean) {
    return Parameter<std::int32_t>([=](const Run& r) { return r.Generator->NextPoisson(mean); });
}
Parameter<std::int32_t> RandomBinomial(double probability, std::int32_t trials) {
    // Both arguments convert implicitly, so swapped ones still compile: RandomBinomial(10, 0.5)
    // would pass probability 10 and 0 trials.
    return Parameter<std::int32_t>([=](const Run& r) { return r.Generator->NextBinomial(probability, trials); });
}

}  // namespace Simulation::Quendel::ParameterModule
