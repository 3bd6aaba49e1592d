#pragma once
#include <functional>
#include <string>

#include "Simulation.Quendel/SpecsModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"

namespace Tarnwell::Lang::Translations::Testing {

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
