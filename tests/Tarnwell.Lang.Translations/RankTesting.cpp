/*
 * Supplies the explicit instantiations of OfRank that the header's extern template lines suppress
 * elsewhere; the two lists must stay in step, since a type declared there but missing here can
 * fail to link.
 */
#include "RankTesting.h"

namespace Tarnwell::Lang::Translations::Testing {

template TranslationValue<Parameter<double>> OfRank(Parameter<double>, int);
template TranslationValue<SimulationOf<double>> OfRank(SimulationOf<double>, int);
template TranslationValue<Dynamics<double>> OfRank(Dynamics<double>, int);
template TranslationValue<TransactElement<double>> OfRank(TransactElement<double>, int);
template TranslationValue<BlockChainElement> OfRank(BlockChainElement, int);
template TranslationValue<QueueElement> OfRank(QueueElement, int);

}  // namespace Tarnwell::Lang::Translations::Testing
