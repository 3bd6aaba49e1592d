#pragma once
#include <utility>
#include <vector>

#include "Tarnwell.Lang.Translations/TranslationValueModule.h"

// Values nested to a given rank. The array building of the element types below is compiled once,
// in RankTesting.cpp, instead of in the test unit that builds them at every rank.
namespace Tarnwell::Lang::Translations::Testing {

// x as the only element of nested arrays down to the given rank.
template <typename T>
TranslationValue<T> OfRank(T x, int rank) {
    TranslationValue<T> v = TranslationItem(std::move(x));
    for (int r = 0; r < rank; ++r) v = TranslationValueModule::arr(0, std::vector<TranslationValue<T>>{v});
    return v;
}

extern template TranslationValue<Parameter<double>> OfRank(Parameter<double>, int);
extern template TranslationValue<SimulationOf<double>> OfRank(SimulationOf<double>, int);
extern template TranslationValue<Dynamics<double>> OfRank(Dynamics<double>, int);
extern template TranslationValue<TransactElement<double>> OfRank(TransactElement<double>, int);
extern template TranslationValue<BlockChainElement> OfRank(BlockChainElement, int);
extern template TranslationValue<QueueElement> OfRank(QueueElement, int);

}  // namespace Tarnwell::Lang::Translations::Testing
