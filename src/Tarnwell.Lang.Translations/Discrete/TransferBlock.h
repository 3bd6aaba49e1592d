#pragma once
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/TranslationValue.h"

namespace Tarnwell::Lang::Translations::TranslationValueModule {

// The chain that moves every entering transact on into the chain that `chain` yields when it is
// run for the transact's run: the transact's process is handed over to a process that runs the
// target with it, so the transact never comes back and the continuation of this chain is never
// called. Nothing is run or checked when it is built, so the target may lead back here; it is run
// afresh for every transact, and an error there, or a target that is not a scalar item, goes to
// the exception continuation of the process handed over. The target is held through the run's
// teardown.
TranslationValue<BlockChainElement> transferBlock(SimulationOf<TranslationValue<BlockChainElement>> chain);

}  // namespace Tarnwell::Lang::Translations::TranslationValueModule
