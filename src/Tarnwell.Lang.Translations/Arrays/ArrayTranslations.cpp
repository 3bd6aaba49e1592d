// Arrays of translations of any kind: the common kind, construction, selection, the start value
// and sampling, bounds and element counts.
#include <optional>
#include <vector>

#include "ArrayMessages.h"
#include "KindDispatch.h"
#include "Tarnwell.Lang.Translations/ActionTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/BlockChainTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/BlockTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/EntityTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/GeneratorBlockTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/SignalTranslationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/StreamTranslationModule.h"
#include "Tarnwell.Lang.Translations/LookupTranslationModule.h"
#include "Tarnwell.Lang.Translations/Messages.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

using namespace Detail;

// Marked noreturn so that Sift can end on this call without returning a value.
[[noreturn]] void DifferentTypes() { throw TranslationException(Messages::DifferentTypes); }

// All three conditions are needed: an integer array, or an integer that is not a constant, does
// not get the special treatment that Sift gives to a match.
bool IsConstantScalarInt(const Translation& x) {
    const auto* i = std::get_if<IntTranslation>(&x);
    return i && i->Value.Case() == CompCase::ConstTranslation && i->Value.Rank() == 0;
}

// The items read as one kind, in order.
template <typename X, typename Read>
std::vector<X> ReadAll(std::span<const Translation> items, Read read) {
    // Sift lets a constant integer stand beside any kind, so it is the reader that decides whether
    // such an item can be taken as the kind found.
    std::vector<X> xs;
    xs.reserve(items.size());
    for (const Translation& item : items) xs.push_back(read(item));
    return xs;
}

// The kind that a Sift fold over the values finds: the first value, sifted with each next one.
Translation SiftAll(const Translation& first, std::span<const Translation> rest) {
    // The running value is always the first one, converted where a later value asks for a wider
    // kind. Nths depends on this, as it selects from the result; Arr uses only its index.
    Translation running = first;
    for (const Translation& x : rest) running = Sift(running, x);
    return running;
}

// Goes together with an optional dimension, where an empty optional asks for the bound without
// naming a dimension.
enum class Query { Length, Low, High };

// The six bound functions of one module over its kind X.
template <typename X, typename R>
struct BoundFunctions {
    // R is what the module returns, either a TranslationComp or a plain TranslationValue of
    // integers. Function pointers allow the tables below to be constants.
    R (*length)(const X&);
    R (*low)(const X&);
    R (*high)(const X&);
    R (*lengthByDim)(const X&, std::int32_t);
    R (*lowByDim)(const X&, std::int32_t);
    R (*highByDim)(const X&, std::int32_t);
};

// An empty dim is not replaced by 0: it calls the function without a dimension, so a module may
// treat the two requests differently.
template <typename X, typename R>
R ReadBound(const BoundFunctions<X, R>& f, const X& x, Query q, std::optional<std::int32_t> dim) {
    switch (q) {
    case Query::Length: return dim ? f.lengthByDim(x, *dim) : f.length(x);
    case Query::Low: return dim ? f.lowByDim(x, *dim) : f.low(x);
    case Query::High: return dim ? f.highByDim(x, *dim) : f.high(x);
    }
    // Reached only if q is none of the three queries, since each case above returns.
    WrongCase();
}

template <typename T>
TranslationComp<std::int32_t> CompBound(const TranslationComp<T>& x, Query q, std::optional<std::int32_t> dim) {
    using namespace TranslationCompModule;
    using X = TranslationComp<T>;
    // The order must follow the fields of BoundFunctions: length, low, high, then the same three
    // by dimension. The pointers within each group of three share one type, so swapping two would
    // still compile and give the wrong bound.
    static constexpr BoundFunctions<X, TranslationComp<std::int32_t>> f{&length<T>,      &low<T>,      &high<T>,
                                                                         &lengthByDim<T>, &lowByDim<T>, &highByDim<T>};
    return ReadBound(f, x, q, dim);
}

template <typename T>
TranslationComp<std::int32_t> ValueBound(const TranslationValue<T>& x, Query q, std::optional<std::int32_t> dim) {
    using namespace TranslationValueModule;
    using X = TranslationValue<T>;
    static constexpr BoundFunctions<X, TranslationValue<std::int32_t>> f{&length<T>,      &low<T>,      &high<T>,
                                                                          &lengthByDim<T>, &lowByDim<T>, &highByDim<T>};
    // The value functions return a plain value, which is wrapped as a constant so that Bound gets
    // the same type from every branch.
    return ConstTranslation(ReadBound(f, x, q, dim));
}

// Enums, actions and entities have bound functions of their own that already return a
// TranslationComp, so Bound uses their results without wrapping. The field order matters here as
// well.
constexpr BoundFunctions<EnumTranslation, TranslationComp<std::int32_t>> EnumBounds{
    &EnumTranslationModule::length,      &EnumTranslationModule::low,      &EnumTranslationModule::high,
    &EnumTranslationModule::lengthByDim, &EnumTranslationModule::lowByDim, &EnumTranslationModule::highByDim};

constexpr BoundFunctions<ActionTranslation, TranslationComp<std::int32_t>> ActionBounds{
    &ActionTranslationModule::length,      &ActionTranslationModule::low,      &ActionTranslationModule::high,
    &ActionTranslationModule::lengthByDim, &ActionTranslationModule::lowByDim, &ActionTranslationModule::highByDim};

constexpr BoundFunctions<EntityTranslation, TranslationComp<std::int32_t>> EntityBounds{
    &EntityTranslationModule::length,      &EntityTranslationModule::low,      &EntityTranslationModule::high,
    &EntityTranslationModule::lengthByDim, &EntityTranslationModule::lowByDim, &EntityTranslationModule::highByDim};

// Picks the module by the case of x; the answer is an IntTranslation whatever kind the array
// holds.
Translation Bound(const Translation& x, Query q, std::optional<std::int32_t> dim = std::nullopt) {
    const std::size_t index = x.index();
    // This test relies on the kinds that hold a TranslationComp coming first among the
    // alternatives of Translation. Each of them is read through its kind tag.
    if (index < LevelledCaseCount)
        return IntTranslation{WithLevelledKind(index, [&](auto kind) { return CompBound(kind.Read(x), q, dim); })};
    switch (index) {
    // Tables need this case of their own, otherwise they would fall to the default and be read as
    // a plain payload.
    case LookupCase: throw TranslationException(Messages::NotForTables);
    case EnumCase: return IntTranslation{ReadBound(EnumBounds, std::get<EnumTranslation>(x), q, dim)};
    case ActionCase: return IntTranslation{ReadBound(ActionBounds, std::get<ActionTranslation>(x), q, dim)};
    case EntityCase: return IntTranslation{ReadBound(EntityBounds, std::get<EntityTranslation>(x), q, dim)};
    default: return IntTranslation{WithPlainPayload(x, [&](const auto& v) { return ValueBound(v, q, dim); })};
    }
}

}  // namespace

// Returns the value of first, in the kind it shares with second; second contributes only its kind.
// An integer sifted with a double comes back as a double, while a double sifted with an integer
// comes back unchanged. Kinds with nothing in common end in DifferentTypes.
Translation Sift(const Translation& first, const Translation& second) {
    // Comes before the switch so that a constant index can stand beside an array of any kind in
    // Nths. The rule is one-sided: a text sifted with 3 gives the text, but 3 sifted with a text
    // throws.
    if (IsConstantScalarInt(second)) return first;
    const std::size_t a = first.index();
    switch (second.index()) {
    case UnitCase:
        if (a == UnitCase) return first;
        break;
    case BooleanCase:
        if (IsNumeric(first)) return first;
        break;
    case IntCase:
        // Reached only when second is not a constant scalar, as those returned above. A Boolean
        // first is widened to an integer here.
        if (a == BooleanCase || a == IntCase) return IntTranslation{ToInt(first)};
        if (a == DoubleCase) return first;
        break;
    case DoubleCase:
        if (IsNumeric(first)) return DoubleTranslation{ToDouble(first)};
        break;
    case LookupCase:
        if (a == LookupCase) {
            // Called for its check alone; the returned value is dropped because first is the
            // answer.
            LookupTranslationModule::sift(std::get<LookupTranslation>(first), std::get<LookupTranslation>(second));
            return first;
        }
        break;
    case ActionCase:
        if (a == ActionCase) {
            // Throws when one is a definition and the other a do-action, so the two cannot be
            // mixed in one array.
            ActionTranslationModule::sift(std::get<ActionTranslation>(first), std::get<ActionTranslation>(second));
            return first;
        }
        break;
    case EntityCase:
        if (a == EntityCase) {
            EntityTranslationModule::sift(std::get<EntityTranslation>(first), std::get<EntityTranslation>(second));
            return first;
        }
        break;
    default:  // strings, statistics, ranges, blocks, chains, generators, streams and signals
        // Enums arrive here too. Only the alternatives are compared, with no look at rank or
        // payload.
        if (a == second.index()) return first;
        break;
    }
    DifferentTypes();
}

Translation Arr(std::int32_t startIndex, std::span<const Translation> items) {
    // Must come first: without an item there is no kind to find, and front() on an empty span is
    // undefined.
    if (items.empty()) throw TranslationException(Messages::ZeroLength);
    // The sifted value is discarded and only its kind kept, because every item is converted
    // afterwards. Items 1 and 2.5 sift to the double kind, so both are read as doubles and the
    // array holds 1.0 and 2.5.
    const std::size_t kind = SiftAll(items.front(), items.subspan(1)).index();
    if (kind < LevelledCaseCount)
        return WithLevelledKind(kind, [&](auto k) {
            using K = decltype(k);
            // Only the type of the tag k matters: it names the element type, the reader that
            // converts an item and the wrapper that makes a Translation again.
            auto comps = ReadAll<TranslationComp<typename K::Element>>(items, &K::Read);
            return K::Wrap(TranslationCompModule::arr(startIndex, comps));
        });
    // The remaining kinds have an arr in a module of their own, fed with items that were read as
    // that kind.
    switch (kind) {
    case LookupCase: return LookupTranslationModule::arr(startIndex, ReadAll<LookupTranslation>(items, &ToLookup));
    case EnumCase: return EnumTranslationModule::arr(startIndex, ReadAll<EnumTranslation>(items, &ToEnum));
    case BlockCase: return BlockTranslationModule::arr(startIndex, ReadAll<BlockTranslation>(items, &ToBlock));
    case BlockChainCase:
        return BlockChainTranslationModule::arr(startIndex, ReadAll<BlockChainTranslation>(items, &ToBlockChain));
    case GeneratorBlockCase:
        return GeneratorBlockTranslationModule::arr(startIndex, ReadAll<GeneratorBlockTranslation>(items, &ToGeneratorBlock));
    case StreamCase: return StreamTranslationModule::arr(startIndex, ReadAll<StreamTranslation>(items, &ToStream));
    case SignalCase: return SignalTranslationModule::arr(startIndex, ReadAll<SignalTranslation>(items, &ToSignal));
    case ActionCase: return ActionTranslationModule::arr(startIndex, ReadAll<ActionTranslation>(items, &ToAction));
    // Stands for entities. A kind added to Translation without a case above would also arrive here
    // and be read with ToEntity.
    default: return EntityTranslationModule::arr(startIndex, ReadAll<EntityTranslation>(items, &ToEntity));
    }
}

Translation Nths(const Translation& array, std::span<const Translation> indices) {
    // The array leads the fold, so running is the array itself, possibly widened. A double array
    // with integer indices stays a double array.
    const Translation running = SiftAll(array, indices);
    const auto ints = ReadAll<TranslationComp<std::int32_t>>(indices, &ToInt);
    const std::size_t kind = running.index();
    if (kind < LevelledCaseCount)
        return WithLevelledKind(kind, [&](auto k) {
            using K = decltype(k);
            // The indices stay TranslationComp values here, so they need not be constants for
            // these kinds.
            return K::Wrap(TranslationCompModule::nths(K::Read(running), ints));
        });
    std::vector<std::int32_t> constants;
    constants.reserve(ints.size());
    // The modules below select with plain integers, so each index is taken out of its constant and
    // then out of its rank-0 value. This happens before the switch, so a failing index stops the
    // call before anything is selected.
    for (const auto& i : ints) constants.push_back(TranslationValueModule::toItem(TranslationCompModule::toConst(i)));
    switch (kind) {
    // std::get is enough here, as kind is the index of running itself and no conversion is left to
    // do.
    case LookupCase: return LookupTranslationModule::nths(std::get<LookupTranslation>(running), constants);
    case EnumCase: return EnumTranslationModule::nths(std::get<EnumTranslation>(running), constants);
    case BlockCase: return BlockTranslationModule::nths(std::get<BlockTranslation>(running), constants);
    case BlockChainCase: return BlockChainTranslationModule::nths(std::get<BlockChainTranslation>(running), constants);
    case GeneratorBlockCase:
        return GeneratorBlockTranslationModule::nths(std::get<GeneratorBlockTranslation>(running), constants);
    case StreamCase: return StreamTranslationModule::nths(std::get<StreamTranslation>(running), constants);
    case SignalCase: return SignalTranslationModule::nths(std::get<SignalTranslation>(running), constants);
    case ActionCase: return ActionTranslationModule::nths(std::get<ActionTranslation>(running), constants);
    // Entities by elimination; any other kind without a case would make std::get throw
    // std::bad_variant_access.
    default: return EntityTranslationModule::nths(std::get<EntityTranslation>(running), constants);
    }
}

Translation Init(const Translation& x) {
    // Kinds that hold no TranslationComp have nothing to take a start value from, so they are
    // returned as they are.
    if (x.index() >= LevelledCaseCount) return x;
    return WithLevelledKind(x.index(), [&](auto k) { return k.Wrap(TranslationCompModule::init(k.Read(x))); });
}

Translation Discrete(const Translation& x) {
    // The same rule as in Init: sampling applies only to the kinds that hold a TranslationComp.
    if (x.index() >= LevelledCaseCount) return x;
    return WithLevelledKind(x.index(), [&](auto k) { return k.Wrap(TranslationCompModule::discrete(k.Read(x))); });
}

// These three leave dim empty, and the ByDim forms below always set it, even for dimension 0.
Translation Length(const Translation& x) { return Bound(x, Query::Length); }
Translation Low(const Translation& x) { return Bound(x, Query::Low); }
Translation High(const Translation& x) { return Bound(x, Query::High); }
Translation LengthByDim(const Translation& x, std::int32_t dim) { return Bound(x, Query::Length, dim); }
Translation LowByDim(const Translation& x, std::int32_t dim) { return Bound(x, Query::Low, dim); }
Translation HighByDim(const Translation& x, std::int32_t dim) { return Bound(x, Query::High, dim); }

// Gives a plain integer instead of a Translation, which lets Mean use it directly as a divisor.
// Tables are counted here although Bound refuses them.
std::int32_t Card(const Translation& x) {
    const std::size_t index = x.index();
    if (index < LevelledCaseCount)
        return WithLevelledKind(index, [&](auto k) { return TranslationCompModule::card(k.Read(x)); });
    switch (index) {
    case LookupCase: return LookupTranslationModule::card(std::get<LookupTranslation>(x));
    case ActionCase: return ActionTranslationModule::card(std::get<ActionTranslation>(x));
    case EntityCase: return EntityTranslationModule::card(std::get<EntityTranslation>(x));
    // Enums have no case above, unlike in Bound, so their items are counted from the payload.
    default: return WithPlainPayload(x, [](const auto& v) { return TranslationValueModule::card(v); });
    }
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
