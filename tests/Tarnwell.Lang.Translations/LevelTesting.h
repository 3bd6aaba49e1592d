#pragma once
// Scalars of every translation level, for tests that run one case per level.
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "TransactTesting.h"
#include "TranslationTesting.h"

namespace Tarnwell::Lang::Translations::TestingPrelude {

// A scalar of the given level whose value is x.
inline TranslationComp<int> ScalarAt(CompCase level, int x) {
    switch (level) {
    case CompCase::ConstTranslation: return ConstTranslation(TranslationItem(x));
    case CompCase::ParameterTranslation: return ParameterTranslation(TranslationItem(Q::ParameterBuilder::Return(x)));
    case CompCase::SimulationTranslation:
        return SimulationTranslation(TranslationItem(Q::SimulationBuilder::Return(x)));
    case CompCase::DynamicsTranslation: return DynamicsTranslation(TranslationItem(Q::DynamicsBuilder::Return(x)));
    default: return TransactTranslation(TranslationItem(TransactLevel::FromConst(x)));
    }
}

// Any level's scalar evaluated at a point.
template <typename T>
T At(const TranslationComp<T>& x, const Q::Point& p) {
    return Detail::DynamicsItemAt(x, p);
}

}  // namespace Tarnwell::Lang::Translations::TestingPrelude
