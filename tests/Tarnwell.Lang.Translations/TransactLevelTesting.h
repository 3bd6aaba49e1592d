#pragma once
// Helpers of the tests of translations at the transact level.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ModelTesting.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Simulation.Quendel/StreamModule.h"
#include "TransactTesting.h"

namespace Tarnwell::Lang::Translations::TestingPrelude {

namespace TL = TransactLevel;
using BoolComp = TranslationComp<bool>;
using IntComps = std::vector<TranslationComp<int>>;

template <typename T>
TranslationComp<T> AtTransact(TransactElement<T> block) {
    return TransactTranslation(TranslationItem(std::move(block)));
}

// True for the transacts that enter from time 3 on.
inline TransactElement<bool> FromTimeThree() {
    return TL::FromDynamics(Q::DynamicsModule::Map([](double t) { return t >= 3; }, Q::DynamicsModule::Time()));
}

template <typename T>
Q::Parameter<T> Throwing(const char* message) {
    return Q::Parameter<T>([message](const SimRun&) -> T { throw std::runtime_error(message); });
}

// A lazy part that counts its runs and yields x.
inline M::LazyTranslation Part(int& runs, Translation x) {
    return M::LazyTranslation([&runs, x](const SimRun&) {
        ++runs;
        return x;
    });
}

// Enters a transact into the block of a numeric translation at the transact level.
inline void EnterNumber(Log& log, const SimRun& r, double time, const Translation& x) {
    if (const auto* b = std::get_if<BooleanTranslation>(&x))
        Enter(log, r, time, BlockOf(b->Value));
    else if (const auto* i = std::get_if<IntTranslation>(&x))
        Enter(log, r, time, BlockOf(i->Value));
    else
        Enter(log, r, time, BlockOf(std::get<DoubleTranslation>(x).Value));
}

}  // namespace Tarnwell::Lang::Translations::TestingPrelude
