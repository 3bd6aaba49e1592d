#pragma once
#include <functional>
#include <string>

#include "Simulation.Quendel/SpecsModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::Testing {

template <typename T>
using R1 = RankedArray<T, 1>;
template <typename T>
using R2 = RankedArray<T, 2>;
template <typename T>
using R3 = RankedArray<T, 3>;

// The message of the TranslationException that f raises, or "<none>".
inline std::string TranslationError(const std::function<void()>& f) {
    try {
        f();
    } catch (const TranslationException& e) {
        return e.what();
    }
    return "<none>";
}

// A point of the run at the given grid iteration and phase.
inline ::Simulation::Quendel::Point GridPoint(const ::Simulation::Quendel::Run& r, std::int32_t iteration,
                                              std::int32_t phase = 0) {
    return ::Simulation::Quendel::Point{
        &r, &r.Specs, ::Simulation::Quendel::SpecsModule::integTime(r.Specs, iteration, phase), 0, iteration, phase};
}

}  // namespace Tarnwell::Lang::Translations::Testing

// What the test files use: the library, its testing helpers and the core's run helpers.
namespace Tarnwell::Lang::Translations::TestingPrelude {
using namespace ::Tarnwell::Lang::Translations;
using namespace ::Tarnwell::Lang::Translations::Testing;
namespace Q = ::Simulation::Quendel;
namespace C = TranslationCompModule;
namespace V = TranslationValueModule;
using Q::Testing::InRun;
using Q::Testing::MakeSpecs;
using Q::Testing::Sim;
using Q::Testing::SimRun;
}  // namespace Tarnwell::Lang::Translations::TestingPrelude
