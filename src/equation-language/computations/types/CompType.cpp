/*
 * Builds the shared type and parameter objects and combines types by their flag bits. Reduce
 * intersects the bits of two types and hands the result to Classify, which maps it back to a
 * shared instance; Discrete and Continuous go through Classify too, with their own bits and the
 * other form asked for. Signals compare types by address, so the shared types are built once, and
 * arrays, indexes and ranges cache their converted forms. Bits that match no type become
 * InstructionType::Error.
 */
#include "CompType.h"

#include <array>
#include <utility>
#include <vector>

#include "equation-language/computations/spaces/CompIndex.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace {

using TypeId = CompType::Id;

// Writes a flag value as the names of its members. With members 2, 6 and 32, the value 38 takes
// 32, then 6, which leaves nothing for 2; the text names 6 first, then 32.
template <typename E, std::size_t N>
std::string FlagNames(std::int64_t value, const std::array<std::pair<E, const char*>, N>& members) {
    // An exact match wins, so a member made of several bits shows its own name and not those of
    // its parts. This is also the one way a member of value zero can be named.
    for (const auto& [m, name] : members)
        if (static_cast<std::int64_t>(m) == value) return name;
    std::int64_t rest = value;
    std::vector<const char*> taken;
    // From the highest member down, so that a combined member is taken before the smaller ones it
    // contains. The bits of a taken member leave rest and cannot be named twice.
    for (std::size_t i = N; i-- > 0;) {
        auto v = static_cast<std::int64_t>(members[i].first);
        if (v != 0 && (rest & v) == v) {
            rest -= v;
            taken.push_back(members[i].second);
        }
    }
    // Bits that no member covers discard the names found so far: the whole value is shown as a
    // number, not just the remainder.
    if (rest != 0 || taken.empty()) return NumberText::ToString(value);
    std::string out;
    // Members were taken from the highest down; walking back lists them in increasing order.
    for (std::size_t i = taken.size(); i-- > 0;) {
        if (!out.empty()) out += ", ";
        out += taken[i];
    }
    return out;
}

// In increasing order of value, as the flag texts need them.
constexpr std::array<std::pair<TypeId, const char*>, 29> TypeMembers{{
    {TypeId::None, "None"},
    {TypeId::Instruction, "Instruction"},
    {TypeId::Scalar, "Scalar"},
    {TypeId::Integer, "Integer"},
    {TypeId::Boolean, "Boolean"},
    {TypeId::Pipe, "Pipe"},
    {TypeId::Discrete, "Discrete"},
    {TypeId::Function, "Function"},
    {TypeId::Table, "Table"},
    {TypeId::Connector, "Connector"},
    {TypeId::Range, "Range"},
    {TypeId::Array, "Array"},
    {TypeId::Entity, "Entity"},
    {TypeId::Unit, "Unit"},
    {TypeId::Block, "Block"},
    {TypeId::BlockChain, "BlockChain"},
    {TypeId::Stream, "Stream"},
    {TypeId::GeneratorBlock, "GeneratorBlock"},
    {TypeId::Signal, "Signal"},
    {TypeId::Action, "Action"},
    {TypeId::DoAction, "DoAction"},
    {TypeId::Queue, "Queue"},
    {TypeId::Facility, "Facility"},
    {TypeId::Storage, "Storage"},
    {TypeId::MatchChain, "MatchChain"},
    {TypeId::IntegerSamplingStats, "IntegerSamplingStats"},
    {TypeId::DoubleSamplingStats, "DoubleSamplingStats"},
    {TypeId::IntegerTimingStats, "IntegerTimingStats"},
    {TypeId::DoubleTimingStats, "DoubleTimingStats"},
}};

using ParamId = CompTypeParameter::Id;
// FlagNames walks this list from its end, so a member that contains another one's bits must stand
// after it.
constexpr std::array<std::pair<ParamId, const char*>, 5> ParameterMembers{{
    {ParamId::None, "None"},
    {ParamId::Instruction, "Instruction"},
    {ParamId::Dictionary, "Dictionary"},
    {ParamId::Other, "Other"},
    {ParamId::Generic, "Generic"},
}};

constexpr std::int64_t Bit(TypeId id) { return static_cast<std::int64_t>(id); }

// Defines a function that builds one type on its first call and returns the same handle from then
// on. PARAM is evaluated inside that first call, so a parameter object exists before the type that
// points to it, whatever the order in which source files are initialised.
#define TARNWELL_SHARED_TYPE(NAME, ID, PARAM)                    \
    const CompTypePtr& CompTypeShared_##NAME() {                 \
        static const CompType instance(ID, PARAM);               \
        static const CompTypePtr handle = Unowned(&instance);     \
        return handle;                                           \
    }

}  // namespace

// ---- parameters

CompTypeParameterPtr CompTypeParameter::Reduce(const CompTypeParameter& other) const {
    // Keeps what both parameters allow. Common bits of 14 stay generic; 6 has bit 2 and gives
    // Dictionary; 4 alone gives Other; with none of these bits the two have nothing in common and
    // the result is the Error parameter.
    auto f = static_cast<std::int32_t>(id_) & static_cast<std::int32_t>(other.id_);
    if ((f & 14) == 14) return Generic();
    if (f & 2) return Dictionary();
    if (f & 4) return Other();
    return Types::InstructionTypeParameter::Error();
}

std::string CompTypeParameter::ToString() const {
    return FlagNames(static_cast<std::int64_t>(id_), ParameterMembers);
}

const CompTypeParameterPtr& CompTypeParameter::Generic() {
    static const CompTypeParameter instance(Id::Generic);
    static const CompTypeParameterPtr handle = Unowned(&instance);
    return handle;
}
const CompTypeParameterPtr& CompTypeParameter::Dictionary() {
    static const CompTypeParameter instance(Id::Dictionary);
    static const CompTypeParameterPtr handle = Unowned(&instance);
    return handle;
}
const CompTypeParameterPtr& CompTypeParameter::Other() {
    static const CompTypeParameter instance(Id::Other);
    static const CompTypeParameterPtr handle = Unowned(&instance);
    return handle;
}

// Needs all the bits of 14, and a null parameter is not generic.
bool CompTypeParameter::IsGeneric(const CompTypeParameter* p) {
    return p && (static_cast<std::int32_t>(p->id_) & 14) == 14;
}
// Bit 2 is enough, so a generic parameter counts as a dictionary one too. Callers that tell the
// two apart must ask IsGeneric first.
bool CompTypeParameter::IsDictionary(const CompTypeParameter* p) {
    return p && (static_cast<std::int32_t>(p->id_) & 2) != 0;
}

// ---- shared types

namespace {
// A discrete form is the continuous flags with the Discrete bit added. Types listed without such a
// twin, such as Function or Entity, have one object for both forms, and Classify ignores its
// discrete argument for them.
TARNWELL_SHARED_TYPE(Scalar, TypeId::Scalar, nullptr)
TARNWELL_SHARED_TYPE(DiscreteScalar, TypeId::Scalar | TypeId::Discrete, nullptr)
TARNWELL_SHARED_TYPE(Integer, TypeId::Integer, nullptr)
TARNWELL_SHARED_TYPE(DiscreteInteger, TypeId::Integer | TypeId::Discrete, nullptr)
TARNWELL_SHARED_TYPE(Boolean, TypeId::Boolean, nullptr)
TARNWELL_SHARED_TYPE(DiscreteBoolean, TypeId::Boolean | TypeId::Discrete, nullptr)
TARNWELL_SHARED_TYPE(Function, TypeId::Function, nullptr)
TARNWELL_SHARED_TYPE(Table, TypeId::Table, nullptr)
TARNWELL_SHARED_TYPE(Connector, TypeId::Connector, nullptr)
TARNWELL_SHARED_TYPE(Pipe, TypeId::Pipe, nullptr)
TARNWELL_SHARED_TYPE(DiscretePipe, TypeId::Pipe | TypeId::Discrete, nullptr)
TARNWELL_SHARED_TYPE(Entity, TypeId::Entity, nullptr)
TARNWELL_SHARED_TYPE(Unit, TypeId::Unit, nullptr)
TARNWELL_SHARED_TYPE(GenericBlock, TypeId::Block, CompTypeParameter::Generic())
TARNWELL_SHARED_TYPE(DictionaryBlock, TypeId::Block, CompTypeParameter::Dictionary())
TARNWELL_SHARED_TYPE(GenericBlockChain, TypeId::BlockChain, CompTypeParameter::Generic())
TARNWELL_SHARED_TYPE(DictionaryBlockChain, TypeId::BlockChain, CompTypeParameter::Dictionary())
TARNWELL_SHARED_TYPE(GenericGeneratorBlock, TypeId::GeneratorBlock, CompTypeParameter::Generic())
TARNWELL_SHARED_TYPE(DictionaryGeneratorBlock, TypeId::GeneratorBlock, CompTypeParameter::Dictionary())
TARNWELL_SHARED_TYPE(GenericStream, TypeId::Stream, CompTypeParameter::Generic())
TARNWELL_SHARED_TYPE(DictionaryStream, TypeId::Stream, CompTypeParameter::Dictionary())
TARNWELL_SHARED_TYPE(GenericSignal, TypeId::Signal, CompTypeParameter::Generic())
TARNWELL_SHARED_TYPE(DictionarySignal, TypeId::Signal, CompTypeParameter::Dictionary())
TARNWELL_SHARED_TYPE(Action, TypeId::Action, nullptr)
TARNWELL_SHARED_TYPE(DoAction, TypeId::DoAction, nullptr)
TARNWELL_SHARED_TYPE(Queue, TypeId::Queue, nullptr)
TARNWELL_SHARED_TYPE(DictionaryFacility, TypeId::Facility, CompTypeParameter::Dictionary())
TARNWELL_SHARED_TYPE(Storage, TypeId::Storage, nullptr)
TARNWELL_SHARED_TYPE(MatchChain, TypeId::MatchChain, nullptr)
TARNWELL_SHARED_TYPE(IntegerSamplingStats, TypeId::IntegerSamplingStats, nullptr)
TARNWELL_SHARED_TYPE(DiscreteIntegerSamplingStats, TypeId::IntegerSamplingStats | TypeId::Discrete, nullptr)
TARNWELL_SHARED_TYPE(DoubleSamplingStats, TypeId::DoubleSamplingStats, nullptr)
TARNWELL_SHARED_TYPE(DiscreteDoubleSamplingStats, TypeId::DoubleSamplingStats | TypeId::Discrete, nullptr)
TARNWELL_SHARED_TYPE(IntegerTimingStats, TypeId::IntegerTimingStats, nullptr)
TARNWELL_SHARED_TYPE(DiscreteIntegerTimingStats, TypeId::IntegerTimingStats | TypeId::Discrete, nullptr)
TARNWELL_SHARED_TYPE(DoubleTimingStats, TypeId::DoubleTimingStats, nullptr)
TARNWELL_SHARED_TYPE(DiscreteDoubleTimingStats, TypeId::DoubleTimingStats | TypeId::Discrete, nullptr)
}  // namespace

// The objects sit in functions of the unnamed namespace; this only forwards the public names to
// them. A new shared type needs a line in both lists, and a branch in Classify if Reduce is to
// yield it.
#define TARNWELL_SHARED_ACCESSOR(NAME) \
    const CompTypePtr& CompType::NAME() { return CompTypeShared_##NAME(); }
TARNWELL_SHARED_ACCESSOR(Scalar)
TARNWELL_SHARED_ACCESSOR(DiscreteScalar)
TARNWELL_SHARED_ACCESSOR(Integer)
TARNWELL_SHARED_ACCESSOR(DiscreteInteger)
TARNWELL_SHARED_ACCESSOR(Boolean)
TARNWELL_SHARED_ACCESSOR(DiscreteBoolean)
TARNWELL_SHARED_ACCESSOR(Function)
TARNWELL_SHARED_ACCESSOR(Table)
TARNWELL_SHARED_ACCESSOR(Connector)
TARNWELL_SHARED_ACCESSOR(Pipe)
TARNWELL_SHARED_ACCESSOR(DiscretePipe)
TARNWELL_SHARED_ACCESSOR(Entity)
TARNWELL_SHARED_ACCESSOR(Unit)
TARNWELL_SHARED_ACCESSOR(GenericBlock)
TARNWELL_SHARED_ACCESSOR(DictionaryBlock)
TARNWELL_SHARED_ACCESSOR(GenericBlockChain)
TARNWELL_SHARED_ACCESSOR(DictionaryBlockChain)
TARNWELL_SHARED_ACCESSOR(GenericGeneratorBlock)
TARNWELL_SHARED_ACCESSOR(DictionaryGeneratorBlock)
TARNWELL_SHARED_ACCESSOR(GenericStream)
TARNWELL_SHARED_ACCESSOR(DictionaryStream)
TARNWELL_SHARED_ACCESSOR(GenericSignal)
TARNWELL_SHARED_ACCESSOR(DictionarySignal)
TARNWELL_SHARED_ACCESSOR(Action)
TARNWELL_SHARED_ACCESSOR(DoAction)
TARNWELL_SHARED_ACCESSOR(Queue)
TARNWELL_SHARED_ACCESSOR(DictionaryFacility)
TARNWELL_SHARED_ACCESSOR(Storage)
TARNWELL_SHARED_ACCESSOR(MatchChain)
TARNWELL_SHARED_ACCESSOR(IntegerSamplingStats)
TARNWELL_SHARED_ACCESSOR(DiscreteIntegerSamplingStats)
TARNWELL_SHARED_ACCESSOR(DoubleSamplingStats)
TARNWELL_SHARED_ACCESSOR(DiscreteDoubleSamplingStats)
TARNWELL_SHARED_ACCESSOR(IntegerTimingStats)
TARNWELL_SHARED_ACCESSOR(DiscreteIntegerTimingStats)
TARNWELL_SHARED_ACCESSOR(DoubleTimingStats)
TARNWELL_SHARED_ACCESSOR(DiscreteDoubleTimingStats)
#undef TARNWELL_SHARED_ACCESSOR
#undef TARNWELL_SHARED_TYPE

// ---- operations

CompTypePtr CompType::Self() const {
    // A type held by a shared_ptr, such as an array made by make_shared, returns a handle that
    // shares its ownership. With no such owner the lock gives null, and the object is handed out
    // through Unowned.
    if (auto owned = weak_from_this().lock()) return owned;
    return Unowned(this);
}

std::string CompType::FlagsToString(Id id) { return FlagNames(static_cast<std::int64_t>(id), TypeMembers); }

std::string CompType::ToString() const {
    std::string text = FlagsToString(id_);
    if (parameter_) {
        text += '<';
        text += parameter_->ToString();
        text += '>';
    }
    return text;
}

// Maps flag bits to a shared type; the first matching test wins, so the order of the tests is part
// of the result. The form follows the discrete argument and not the Discrete bit in f, since
// Discrete() and Continuous() pass the bits of the form they are leaving. The parameters argument
// says whether p may be used at all.
CompTypePtr CompType::Classify(std::int64_t f, const CompTypeParameter* p, bool parameters, bool discrete) {
    // True when a single bit is shared; ids that need several bits at once are tested with full
    // masks instead.
    auto has = [f](TypeId id) { return (f & Bit(id)) != 0; };
    if (has(TypeId::Scalar)) {
        // The mask 14 contains 6, so Boolean must be asked before Integer. Bits 14 and 6 intersect
        // to 6, which fails this test and passes the next: Integer. Bits 14 and 18 intersect to 2,
        // which fills none of the three masks and ends at Scalar.
        if ((f & 14) == 14) return discrete ? DiscreteBoolean() : Boolean();
        if ((f & 6) == 6) return discrete ? DiscreteInteger() : Integer();
        if ((f & 18) == 18) return discrete ? DiscretePipe() : Pipe();
        return discrete ? DiscreteScalar() : Scalar();
    }
    // Both bits, 0x80 and 0x40, are needed for a table; a value with only one of them goes on to
    // the tests below.
    if ((f & 0xC0) == 0xC0) return Table();
    if (has(TypeId::Function)) return Function();
    if (has(TypeId::Connector)) return Connector();
    if (has(TypeId::Instruction) || has(TypeId::Range)) return Types::InstructionType::Error();
    if (has(TypeId::Entity)) return Entity();
    if (has(TypeId::Unit)) return Unit();
    // Types that exist once per parameter kind. The table holds the accessors and not the types,
    // so a type is built only when it is chosen.
    struct Parametric {
        TypeId id;
        const CompTypePtr& (*generic)();
        const CompTypePtr& (*dictionary)();
    };
    static const Parametric parametric[] = {
        {TypeId::Block, &GenericBlock, &DictionaryBlock},
        {TypeId::BlockChain, &GenericBlockChain, &DictionaryBlockChain},
        {TypeId::GeneratorBlock, &GenericGeneratorBlock, &DictionaryGeneratorBlock},
        {TypeId::Stream, &GenericStream, &DictionaryStream},
        {TypeId::Signal, &GenericSignal, &DictionarySignal},
    };
    for (const auto& k : parametric) {
        if (!has(k.id)) continue;
        // Without a usable parameter on every side there is no block, stream or signal type to
        // return.
        if (!parameters) return Types::InstructionType::Error();
        // Generic comes first because a generic parameter also passes the dictionary test.
        if (CompTypeParameter::IsGeneric(p)) return k.generic();
        if (CompTypeParameter::IsDictionary(p)) return k.dictionary();
        return Types::InstructionType::Error();
    }
    if (has(TypeId::Action)) return Action();
    if (has(TypeId::DoAction)) return DoAction();
    if (has(TypeId::Queue)) return Queue();
    // There is only a dictionary form here; a generic parameter passes the test as well and gives
    // that same form.
    if (has(TypeId::Facility))
        return parameters && CompTypeParameter::IsDictionary(p) ? DictionaryFacility() : Types::InstructionType::Error();
    if (has(TypeId::Storage)) return Storage();
    if (has(TypeId::MatchChain)) return MatchChain();
    if (has(TypeId::IntegerSamplingStats)) return discrete ? DiscreteIntegerSamplingStats() : IntegerSamplingStats();
    if (has(TypeId::DoubleSamplingStats)) return discrete ? DiscreteDoubleSamplingStats() : DoubleSamplingStats();
    if (has(TypeId::IntegerTimingStats)) return discrete ? DiscreteIntegerTimingStats() : IntegerTimingStats();
    if (has(TypeId::DoubleTimingStats)) return discrete ? DiscreteDoubleTimingStats() : DoubleTimingStats();
    // Reached when no tested bit is left, for instance with f zero after reducing two types that
    // share nothing. Array has no test above, which is why ArrayType reduces a pair of arrays
    // itself.
    return Types::InstructionType::Error();
}

// The common type of two: a bit survives only if both have it, so a discrete type reduced with a
// continuous one comes out continuous.
CompTypePtr CompType::Reduce(const CompType& other) const {
    std::int64_t f = Bits() & other.Bits();
    // If either side lacks a parameter, p stays null and a common block, stream or signal bit ends
    // as Error.
    bool both = parameter_ && other.parameter_;
    CompTypeParameterPtr p = both ? parameter_->Reduce(*other.parameter_) : nullptr;
    return Classify(f, p.get(), both, (f & Bit(TypeId::Discrete)) != 0);
}

// Asks Classify for the same bits in discrete form. A type without a discrete twin comes back as
// its one shared object, so the result need not be discrete.
CompTypePtr CompType::Discrete() const {
    if (IsDiscrete(this)) return Self();
    return Classify(Bits(), parameter_.get(), parameter_ != nullptr, true);
}

CompTypePtr CompType::Continuous() const {
    if (!IsDiscrete(this)) return Self();
    return Classify(Bits(), parameter_.get(), parameter_ != nullptr, false);
}

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Types {

// The explicit template argument gives the handle the base type, as Reduce returns it.
const CompTypeParameterPtr& InstructionTypeParameter::None() {
    static const InstructionTypeParameter instance("None");
    static const CompTypeParameterPtr handle = Unowned<CompTypeParameter>(&instance);
    return handle;
}
const CompTypeParameterPtr& InstructionTypeParameter::Error() {
    static const InstructionTypeParameter instance("Error");
    static const CompTypeParameterPtr handle = Unowned<CompTypeParameter>(&instance);
    return handle;
}
const CompTypeParameterPtr& InstructionTypeParameter::Stop() {
    static const InstructionTypeParameter instance("Stop");
    static const CompTypeParameterPtr handle = Unowned<CompTypeParameter>(&instance);
    return handle;
}

// As with the shared types, there is one object each for None, Error and Stop, so a signal's type
// can be recognised by its address.
const CompTypePtr& InstructionType::None() {
    static const InstructionType instance("None");
    static const CompTypePtr handle = Unowned<CompType>(&instance);
    return handle;
}
const CompTypePtr& InstructionType::Error() {
    static const InstructionType instance("Error");
    static const CompTypePtr handle = Unowned<CompType>(&instance);
    return handle;
}
const CompTypePtr& InstructionType::Stop() {
    static const InstructionType instance("Stop");
    static const CompTypePtr handle = Unowned<CompType>(&instance);
    return handle;
}

// The base class is initialised before the members, so element is read here before it is moved
// from. The array's Discrete flag thus follows its element. The index is held by plain pointer and
// must outlive the type, since ToString reads it.
ArrayType::ArrayType(CompTypePtr element, const CompIndex* index)
    : CompType(IsDiscrete(element.get()) ? Id::Array | Id::Discrete : Id::Array, nullptr),
      element_(std::move(element)),
      index_(index) {}

std::string ArrayType::ToString() const {
    // A sub-rank of 2 over Scalar reads "Array x 2 of Scalar"; a missing index shows as 0 and a
    // missing element as nothing.
    std::string text = "Array x ";
    text += NumberText::ToString(static_cast<std::int32_t>(index_ ? index_->SubRank() : 0));
    text += " of ";
    if (element_) text += element_->ToString();
    return text;
}

CompTypePtr ArrayType::Reduce(const CompType& other) const {
    // Two arrays reduce element by element, nested arrays included, and the result carries this
    // array's index. It is a new object at each call, so two equal reductions still differ by
    // address.
    if (auto* array = dynamic_cast<const ArrayType*>(&other)) {
        CompTypePtr element = element_ && array->element_ ? element_->Reduce(*array->element_) : nullptr;
        return std::make_shared<const ArrayType>(std::move(element), index_);
    }
    return CompType::Reduce(other);
}

CompTypePtr ArrayType::Discrete() const {
    if (IsDiscrete(this)) return Self();
    // Cached so that repeated calls return the same object and signals built from them compare
    // equal. The element converts itself, which carries the change through nested arrays; an
    // element without a discrete form leaves the new array's flag unset.
    if (!discrete_) discrete_ = std::make_shared<const ArrayType>(element_ ? element_->Discrete() : nullptr, index_);
    return discrete_;
}

CompTypePtr ArrayType::Continuous() const {
    if (!IsDiscrete(this)) return Self();
    // The new array does not point back to this one: Discrete() followed by Continuous() gives an
    // equivalent array, not the one it started from.
    if (!continuous_)
        continuous_ = std::make_shared<const ArrayType>(element_ ? element_->Continuous() : nullptr, index_);
    return continuous_;
}

CompTypePtr IndexType::Discrete() const {
    if (IsDiscrete(this)) return Self();
    // Built from the same range with only the flag changed. Classify could not do this, as it sees
    // flag bits and no range.
    if (!discrete_) discrete_ = std::make_shared<const IndexType>(range_, true);
    return discrete_;
}

CompTypePtr IndexType::Continuous() const {
    if (!IsDiscrete(this)) return Self();
    if (!continuous_) continuous_ = std::make_shared<const IndexType>(range_, false);
    return continuous_;
}

CompTypePtr RangeType::Discrete() const {
    if (IsDiscrete(this)) return Self();
    // Cached for the same reason as in ArrayType; going through Classify would turn a range into
    // Error.
    if (!discrete_) discrete_ = std::make_shared<const RangeType>(range_, true);
    return discrete_;
}

CompTypePtr RangeType::Continuous() const {
    if (!IsDiscrete(this)) return Self();
    if (!continuous_) continuous_ = std::make_shared<const RangeType>(range_, false);
    return continuous_;
}

}  // namespace Tarnwell::Lang::Computations::Types
