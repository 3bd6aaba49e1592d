#pragma once
// The single-server queue written through the option interface alone, as the equation language
// would translate it: exponential arrivals feed a generator block whose transacts enter a queue,
// seize the server, depart, are served for an exponential time, and release the server.
#include <cstdint>
#include <optional>
#include <variant>

#include "ModelTesting.h"
#include "Tarnwell.Lang.Translations/ActionTranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Tarnwell::Lang::Translations::Testing {

// Defines the model's units in the symbol table of the run and performs its start, the action of
// the generator, as the translator does once per run. Customers arrive until the run ends, or
// `customers` of them when that is given.
inline void StartTranslatedMM1(Units& units, const ::Simulation::Quendel::Run& r, double arrivalMean, double serviceMean,
                               std::optional<std::int32_t> customers = std::nullopt) {
    namespace O = TranslationOptionModule;
    using Run = ::Simulation::Quendel::Run;
    units.Define("queue", [make = O::CreateQueue()](const Run& run) { return make.Invoke(run); });
    units.Define("server", [make = O::CreateFacility()](const Run& run) { return make.Invoke(run); });
    units.Define("customer", [&units, serviceMean](const Run& run) {
        const TranslationOption queue = units.Eager("queue", run);
        const TranslationOption server = units.Eager("server", run);
        const TranslationOption one = O::FromInt(1);
        return O::ComposeBlock(
            O::QueueBlock(queue, one),
            O::ComposeBlock(
                O::SeizeBlock(server),
                O::ComposeBlock(O::DepartBlock(queue, one),
                                O::ComposeBlock(O::AdvanceBlock(O::ExponentialBlockExpression(O::FromDouble(serviceMean))),
                                                O::ComposeBlock(O::ReleaseBlock(server), O::TerminateBlock())))));
    });
    units.Define("arrivals", [arrivalMean, customers](const Run&) {
        TranslationOption stream = O::ExponentialStream(O::FromDouble(arrivalMean));
        return customers ? O::TakeStream(stream, O::FromInt(*customers)) : stream;
    });
    units.Define("start", [&units](const Run& run) {
        return O::DoAction(
            O::RunGeneratorBlock(O::GeneratorBlockByStream(units.Eager("arrivals", run)), units.Eager("customer", run)));
    });
    auto action = ActionTranslationModule::tryGetDoAction(std::get<ActionTranslation>(O::Get(units.Eager("start", r))));
    action->Invoke(r);
}

}  // namespace Tarnwell::Lang::Translations::Testing
