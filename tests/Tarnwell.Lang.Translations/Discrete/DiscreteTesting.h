#pragma once
#include <any>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ModelTesting.h"
#include "Simulation.Quendel.Blocks/Blocks.h"
#include "Simulation.Quendel.Blocks/TransactModule.h"
#include "Simulation.Quendel/ProcTestSupport.h"
#include "Tarnwell.Lang.Translations/Discrete/BlockChainTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/BlockTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/EntityTranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "TransactTesting.h"

// Running translated blocks and chains with real transacts in a real run.
namespace Tarnwell::Lang::Translations::Testing {

namespace DQ = ::Simulation::Quendel;

AttributeMap Attributes(std::initializer_list<std::pair<std::string, double>> items);

double AttributeOf(const AttributeTransact& t, const std::string& name);

// Starts, in an event at the time, the process of a new transact carrying the attributes: it
// takes the transact and enters the chain. The log gets how the process ended: "done",
// "error: <message>" or "cancelled". With cancelFirst the process's cancellation is initiated
// just before it enters the chain; with handOver the chain is handed the transact and the
// continuation, as a generator's process start does.
DQ::Ref<DQ::ProcId> Launch(Log& log, const DQ::Run& r, double time, BlockChainElement chain,
                           AttributeMap attributes = AttributeMap::Empty(), bool cancelFirst = false, bool handOver = false);

// A block that notes what (and, when given, the value of an attribute) and passes the transact on.
BlockElement Probe(Log& log, std::string what, std::optional<std::string> attribute = std::nullopt);

// The chain of the block followed by termination.
BlockChainElement Ending(const BlockElement& block);

const BlockElement& BlockItem(const Translation& x);
const BlockChainElement& ChainItem(const Translation& x);

Translation BlockOf(BlockElement b);
Translation ChainOf(BlockChainElement c);

// New entities of the run, as translations.
Translation NewQueue(const DQ::Run& r);
Translation NewFacility(const DQ::Run& r);
Translation NewStorage(const DQ::Run& r, std::int32_t capacity);
Translation NewMatchChain(const DQ::Run& r);

const DQ::Blocks::Queue& QueueItem(const Translation& x);
const FacilityElement& FacilityItem(const Translation& x);
const StorageElement& StorageItem(const Translation& x);

Translation Attribute(const std::string& name);

// A lazy operand that always yields x.
TranslationModule::LazyTranslation Always(Translation x);

}  // namespace Tarnwell::Lang::Translations::Testing
