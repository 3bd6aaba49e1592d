/*
 * Turns plain test data into transacts, probes and translations, and takes the results back out of
 * them. Launch sends a transact into a chain at a given time, Probe notes each transact that
 * passes it, and the end of the launched process goes into the same Log, so a test can compare one
 * ordered list. Both keep the Log by reference, so it has to outlive the run. The small wrapping
 * functions move between the elements that run and the Translation variants that the modules
 * accept.
 */
#include "DiscreteTesting.h"

// The bodies of the discrete testing helpers, compiled once for every test unit that uses them.
namespace Tarnwell::Lang::Translations::Testing {

AttributeMap Attributes(std::initializer_list<std::pair<std::string, double>> items) {
    // Add returns the extended map, so the result has to be assigned back. Values are stored as
    // double, even when a test writes 1, because AttributeOf casts to exactly that type.
    AttributeMap map = AttributeMap::Empty();
    for (const auto& [name, value] : items) map = map.Add(name, std::any(value));
    return map;
}

double AttributeOf(const AttributeTransact& t, const std::string& name) {
    // The attribute must be present and hold a double; any_cast throws std::bad_any_cast for
    // another type.
    return std::any_cast<double>(*t.Value.TryFind(name));
}

DQ::Ref<DQ::ProcId> Launch(Log& log, const DQ::Run& r, double time, BlockChainElement chain,
                           AttributeMap attributes, bool cancelFirst, bool handOver) {
    return StartTransact(
        r, time, std::move(attributes), std::move(chain), cancelFirst,
        [&log](DQ::ProcId& pid) { return DQ::Testing::Recording<Unit>(log, pid.ContId); }, handOver);
}

BlockElement Probe(Log& log, std::string what, std::optional<std::string> attribute) {
    // The text and the attribute name are captured by value, since the block is run long after
    // this call has returned.
    return BlockElement([&log, what = std::move(what), attribute](const AttributeTransact& t, DQ::ProcId&,
                                                                  const DQ::ContParams<AttributeTransact>& c,
                                                                  const DQ::Point& p) {
        std::string text = what;
        if (attribute) text += " " + attribute.value() + "=" + NumberText::ToShortest(AttributeOf(t, *attribute));
        DQ::Testing::Note(log, text, p);
        // Continuing at the same point p means that a probe takes no simulated time.
        c.Cont(t, p);
    });
}

BlockChainElement Ending(const BlockElement& block) {
    return BlockChainTranslationModule::compose(block, BlockChainTranslationModule::terminate());
}

const BlockElement& BlockItem(const Translation& x) {
    // std::get throws std::bad_variant_access when x is not a block. Keep x alive while the
    // returned reference is in use.
    return std::get<0>(std::get<BlockTranslation>(x)).Value.Item();
}
const BlockChainElement& ChainItem(const Translation& x) {
    return std::get<0>(std::get<BlockChainTranslation>(x)).Value.Item();
}

Translation BlockOf(BlockElement b) { return BlockTranslation{BlockDictionaryTranslation{TranslationItem(std::move(b))}}; }
Translation ChainOf(BlockChainElement c) {
    return BlockChainTranslation{BlockChainDictionaryTranslation{TranslationItem(std::move(c))}};
}

Translation NewQueue(const DQ::Run& r) { return EntityTranslationModule::createQueue().Invoke(r); }
Translation NewFacility(const DQ::Run& r) { return EntityTranslationModule::createFacility().Invoke(r); }
Translation NewStorage(const DQ::Run& r, std::int32_t capacity) {
    return EntityTranslationModule::createStorage(capacity).Invoke(r);
}
Translation NewMatchChain(const DQ::Run& r) { return EntityTranslationModule::createMatchChain().Invoke(r); }

const DQ::Blocks::Queue& QueueItem(const Translation& x) {
    return std::get<QueueTranslation>(std::get<EntityTranslation>(x)).Value.Item();
}
const FacilityElement& FacilityItem(const Translation& x) {
    return std::get<FacilityDictionaryTranslation>(std::get<EntityTranslation>(x)).Value.Item();
}
const StorageElement& StorageItem(const Translation& x) {
    return std::get<StorageTranslation>(std::get<EntityTranslation>(x)).Value.Item();
}

Translation Attribute(const std::string& name) { return TranslationModule::TransactAttribute(name); }

TranslationModule::LazyTranslation Always(Translation x) { return DQ::SimulationBuilder::Return(std::move(x)); }

}  // namespace Tarnwell::Lang::Translations::Testing
