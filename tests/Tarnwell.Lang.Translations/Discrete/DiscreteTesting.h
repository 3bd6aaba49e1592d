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

inline AttributeMap Attributes(std::initializer_list<std::pair<std::string, double>> items) {
    AttributeMap map = AttributeMap::Empty();
    for (const auto& [name, value] : items) map = map.Add(name, std::any(value));
    return map;
}

inline double AttributeOf(const AttributeTransact& t, const std::string& name) {
    return std::any_cast<double>(*t.Value.TryFind(name));
}

// Starts, in an event at the time, the process of a new transact carrying the attributes: it
// takes the transact and enters the chain. The log gets how the process ended: "done",
// "error: <message>" or "cancelled". With cancelFirst the process's cancellation is initiated
// just before it enters the chain.
inline DQ::Ref<DQ::ProcId> Launch(Log& log, const DQ::Run& r, double time, BlockChainElement chain,
                                          AttributeMap attributes = AttributeMap::Empty(), bool cancelFirst = false) {
    return StartTransact(r, time, std::move(attributes), std::move(chain), cancelFirst,
                         [&log](DQ::ProcId& pid) { return DQ::Testing::Recording<Unit>(log, pid.ContId); });
}

// A block that notes what (and, when given, the value of an attribute) and passes the transact on.
inline BlockElement Probe(Log& log, std::string what, std::optional<std::string> attribute = std::nullopt) {
    return BlockElement([&log, what = std::move(what), attribute](const AttributeTransact& t, DQ::ProcId&,
                                                                  const DQ::ContParams<AttributeTransact>& c,
                                                                  const DQ::Point& p) {
        std::string text = what;
        if (attribute) text += " " + attribute.value() + "=" + NumberText::ToShortest(AttributeOf(t, *attribute));
        DQ::Testing::Note(log, text, p);
        c.Cont(t, p);
    });
}

// The chain of the block followed by termination.
inline BlockChainElement Ending(const BlockElement& block) {
    return BlockChainTranslationModule::compose(block, BlockChainTranslationModule::terminate());
}

inline const BlockElement& BlockItem(const Translation& x) {
    return std::get<0>(std::get<BlockTranslation>(x)).Value.Item();
}
inline const BlockChainElement& ChainItem(const Translation& x) {
    return std::get<0>(std::get<BlockChainTranslation>(x)).Value.Item();
}

inline Translation BlockOf(BlockElement b) { return BlockTranslation{BlockDictionaryTranslation{TranslationItem(std::move(b))}}; }
inline Translation ChainOf(BlockChainElement c) {
    return BlockChainTranslation{BlockChainDictionaryTranslation{TranslationItem(std::move(c))}};
}

// New entities of the run, as translations.
inline Translation NewQueue(const DQ::Run& r) { return EntityTranslationModule::createQueue().Invoke(r); }
inline Translation NewFacility(const DQ::Run& r) { return EntityTranslationModule::createFacility().Invoke(r); }
inline Translation NewStorage(const DQ::Run& r, std::int32_t capacity) {
    return EntityTranslationModule::createStorage(capacity).Invoke(r);
}
inline Translation NewMatchChain(const DQ::Run& r) { return EntityTranslationModule::createMatchChain().Invoke(r); }

inline const DQ::Blocks::Queue& QueueItem(const Translation& x) {
    return std::get<QueueTranslation>(std::get<EntityTranslation>(x)).Value.Item();
}
inline const FacilityElement& FacilityItem(const Translation& x) {
    return std::get<FacilityDictionaryTranslation>(std::get<EntityTranslation>(x)).Value.Item();
}
inline const StorageElement& StorageItem(const Translation& x) {
    return std::get<StorageTranslation>(std::get<EntityTranslation>(x)).Value.Item();
}

inline Translation Attribute(const std::string& name) { return TranslationModule::TransactAttribute(name); }

// A lazy operand that always yields x.
inline TranslationModule::LazyTranslation Always(Translation x) { return DQ::SimulationBuilder::Return(std::move(x)); }

}  // namespace Tarnwell::Lang::Translations::Testing
