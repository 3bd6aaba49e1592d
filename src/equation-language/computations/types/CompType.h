#pragma once
#include <cstdint>
#include <memory>
#include <string>

// The bit-set types of units and terms. Types are immutable and compared by identity: the shared
// instances are the canonical values, made once, and every operation answers one of them (or a
// derived type that caches its own variants).
namespace Tarnwell::Lang::Computations {

class CompType;
class CompTypeParameter;
class CompIndex;
using CompTypePtr = std::shared_ptr<const CompType>;
using CompTypeParameterPtr = std::shared_ptr<const CompTypeParameter>;

// The parameter of a block, chain, generator, stream, signal or facility type.
class CompTypeParameter : public std::enable_shared_from_this<CompTypeParameter> {
public:
    enum class Id : std::int32_t { None = 0, Instruction = 1, Dictionary = 2, Other = 4, Generic = 14 };

    explicit CompTypeParameter(Id id) : id_(id) {}
    virtual ~CompTypeParameter() = default;

    Id GetId() const { return id_; }
    virtual CompTypeParameterPtr Reduce(const CompTypeParameter& other) const;
    virtual std::string ToString() const;

    static const CompTypeParameterPtr& Generic();
    static const CompTypeParameterPtr& Dictionary();
    static const CompTypeParameterPtr& Other();

    static bool IsGeneric(const CompTypeParameter* p);
    static bool IsDictionary(const CompTypeParameter* p);

private:
    Id id_;
};

class CompType : public std::enable_shared_from_this<CompType> {
public:
    enum class Id : std::int64_t {
        None = 0,
        Instruction = 0x1,
        Scalar = 0x2,
        Integer = 0x6,
        Boolean = 0xE,
        Pipe = 0x12,
        Discrete = 0x20,
        Function = 0x40,
        Table = 0xC0,
        Connector = 0x100,
        Range = 0x200,
        Array = 0x400,
        Entity = 0x800,
        Unit = 0x1000,
        Block = 0x2000,
        BlockChain = 0x4000,
        Stream = 0x8000,
        GeneratorBlock = 0x10000,
        Signal = 0x20000,
        Action = 0x40000,
        DoAction = 0x80000,
        Queue = 0x100000,
        Facility = 0x200000,
        Storage = 0x400000,
        MatchChain = 0x800000,
        IntegerSamplingStats = 0x1000000,
        DoubleSamplingStats = 0x2000000,
        IntegerTimingStats = 0x4000000,
        DoubleTimingStats = 0x8000000,
    };

    CompType(Id id, CompTypeParameterPtr parameter) : id_(id), parameter_(std::move(parameter)) {}
    virtual ~CompType() = default;
    CompType(const CompType&) = delete;
    CompType& operator=(const CompType&) = delete;

    Id GetId() const { return id_; }
    std::int64_t Bits() const { return static_cast<std::int64_t>(id_); }
    const CompTypeParameterPtr& Parameter() const { return parameter_; }

    virtual std::string ToString() const;
    // The most specific shared type that both this and other are; Error when there is none.
    virtual CompTypePtr Reduce(const CompType& other) const;
    virtual CompTypePtr Discrete() const;
    virtual CompTypePtr Continuous() const;

    // This type as a shared handle (a shared instance is handed out without a count).
    CompTypePtr Self() const;

    bool IsTable() const { return (Bits() & 0xC0) == 0xC0; }
    bool IsRange() const { return Has(Id::Range); }
    bool IsArray() const { return Has(Id::Array); }
    bool IsUnit() const { return Has(Id::Unit); }
    bool IsBlock() const { return Has(Id::Block); }
    bool IsBlockChain() const { return Has(Id::BlockChain); }
    bool IsGeneratorBlock() const { return Has(Id::GeneratorBlock); }
    bool IsStream() const { return Has(Id::Stream); }
    bool IsSignal() const { return Has(Id::Signal); }
    bool IsAction() const { return Has(Id::Action); }
    bool IsDoAction() const { return Has(Id::DoAction); }
    bool IsQueue() const { return Has(Id::Queue); }
    bool IsFacility() const { return Has(Id::Facility); }
    bool IsStorage() const { return Has(Id::Storage); }
    bool IsMatchChain() const { return Has(Id::MatchChain); }
    bool IsIntegerSamplingStats() const { return Has(Id::IntegerSamplingStats); }
    bool IsDoubleSamplingStats() const { return Has(Id::DoubleSamplingStats); }
    bool IsIntegerTimingStats() const { return Has(Id::IntegerTimingStats); }
    bool IsDoubleTimingStats() const { return Has(Id::DoubleTimingStats); }

    // The predicates that accept a missing type (false for null).
    static bool IsInstruction(const CompType* t) { return t && t->Has(Id::Instruction); }
    static bool IsScalar(const CompType* t) { return t && t->Has(Id::Scalar); }
    static bool IsInteger(const CompType* t) { return t && (t->Bits() & 6) == 6; }
    static bool IsBoolean(const CompType* t) { return t && (t->Bits() & 14) == 14; }
    static bool IsDiscrete(const CompType* t) { return t && t->Has(Id::Discrete); }
    static bool IsFunction(const CompType* t) { return t && t->Has(Id::Function); }
    static bool IsTable(const CompType* t) { return t && t->IsTable(); }
    static bool IsRange(const CompType* t) { return t && t->IsRange(); }
    static bool IsArray(const CompType* t) { return t && t->IsArray(); }
    static bool IsUnit(const CompType* t) { return t && t->IsUnit(); }
    static bool IsBlock(const CompType* t) { return t && t->IsBlock(); }
    static bool IsBlockChain(const CompType* t) { return t && t->IsBlockChain(); }
    static bool IsGeneratorBlock(const CompType* t) { return t && t->IsGeneratorBlock(); }
    static bool IsStream(const CompType* t) { return t && t->IsStream(); }
    static bool IsSignal(const CompType* t) { return t && t->IsSignal(); }
    static bool IsAction(const CompType* t) { return t && t->IsAction(); }
    static bool IsDoAction(const CompType* t) { return t && t->IsDoAction(); }
    static bool IsQueue(const CompType* t) { return t && t->IsQueue(); }
    static bool IsFacility(const CompType* t) { return t && t->IsFacility(); }
    static bool IsStorage(const CompType* t) { return t && t->IsStorage(); }
    static bool IsMatchChain(const CompType* t) { return t && t->IsMatchChain(); }
    static bool IsIntegerSamplingStats(const CompType* t) { return t && t->IsIntegerSamplingStats(); }
    static bool IsDoubleSamplingStats(const CompType* t) { return t && t->IsDoubleSamplingStats(); }
    static bool IsIntegerTimingStats(const CompType* t) { return t && t->IsIntegerTimingStats(); }
    static bool IsDoubleTimingStats(const CompType* t) { return t && t->IsDoubleTimingStats(); }

    // The flag names of an id: a member's own name, or the members that compose it.
    static std::string FlagsToString(Id id);

    // Shared instances.
    static const CompTypePtr& Scalar();
    static const CompTypePtr& DiscreteScalar();
    static const CompTypePtr& Integer();
    static const CompTypePtr& DiscreteInteger();
    static const CompTypePtr& Boolean();
    static const CompTypePtr& DiscreteBoolean();
    static const CompTypePtr& Function();
    static const CompTypePtr& Table();
    static const CompTypePtr& Connector();
    static const CompTypePtr& Pipe();
    static const CompTypePtr& DiscretePipe();
    static const CompTypePtr& Entity();
    static const CompTypePtr& Unit();
    static const CompTypePtr& GenericBlock();
    static const CompTypePtr& DictionaryBlock();
    static const CompTypePtr& GenericBlockChain();
    static const CompTypePtr& DictionaryBlockChain();
    static const CompTypePtr& GenericGeneratorBlock();
    static const CompTypePtr& DictionaryGeneratorBlock();
    static const CompTypePtr& GenericStream();
    static const CompTypePtr& DictionaryStream();
    static const CompTypePtr& GenericSignal();
    static const CompTypePtr& DictionarySignal();
    static const CompTypePtr& Action();
    static const CompTypePtr& DoAction();
    static const CompTypePtr& Queue();
    static const CompTypePtr& DictionaryFacility();
    static const CompTypePtr& Storage();
    static const CompTypePtr& MatchChain();
    static const CompTypePtr& IntegerSamplingStats();
    static const CompTypePtr& DiscreteIntegerSamplingStats();
    static const CompTypePtr& DoubleSamplingStats();
    static const CompTypePtr& DiscreteDoubleSamplingStats();
    static const CompTypePtr& IntegerTimingStats();
    static const CompTypePtr& DiscreteIntegerTimingStats();
    static const CompTypePtr& DoubleTimingStats();
    static const CompTypePtr& DiscreteDoubleTimingStats();

protected:
    bool Has(Id bit) const { return (Bits() & static_cast<std::int64_t>(bit)) != 0; }
    // The shared type that the bits f denote, as Reduce finds it; p is the reduced parameter
    // (or the type's own, for Discrete and Continuous); discrete chooses the discrete variant.
    static CompTypePtr Classify(std::int64_t f, const CompTypeParameter* p, bool bothParameters, bool discrete);

private:
    Id id_;
    CompTypeParameterPtr parameter_;
};

inline CompType::Id operator|(CompType::Id a, CompType::Id b) {
    return static_cast<CompType::Id>(static_cast<std::int64_t>(a) | static_cast<std::int64_t>(b));
}
inline CompTypeParameter::Id operator|(CompTypeParameter::Id a, CompTypeParameter::Id b) {
    return static_cast<CompTypeParameter::Id>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
inline CompTypeParameter::Id operator&(CompTypeParameter::Id a, CompTypeParameter::Id b) {
    return static_cast<CompTypeParameter::Id>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

// A handle on a shared instance that lives for the whole process: no count is kept.
template <typename T>
std::shared_ptr<const T> Unowned(const T* p) {
    return std::shared_ptr<const T>(std::shared_ptr<const T>(), p);
}

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Types {

// The parameter of an instruction: a name only.
class InstructionTypeParameter : public CompTypeParameter {
public:
    explicit InstructionTypeParameter(std::string name) : CompTypeParameter(Id::Instruction), name_(std::move(name)) {}
    std::string ToString() const override { return name_; }

    static const CompTypeParameterPtr& None();
    static const CompTypeParameterPtr& Error();
    static const CompTypeParameterPtr& Stop();

private:
    std::string name_;
};

// The type of something that is not a value: no signal yet, an ill-typed formula, or a unit that
// resolution stopped.
class InstructionType : public CompType {
public:
    explicit InstructionType(std::string name) : CompType(Id::Instruction, nullptr), name_(std::move(name)) {}
    std::string ToString() const override { return name_; }

    static const CompTypePtr& None();
    static const CompTypePtr& Error();
    static const CompTypePtr& Stop();

private:
    std::string name_;
};

// An array of elements over an index.
class ArrayType : public CompType {
public:
    ArrayType(CompTypePtr element, const CompIndex* index);

    const CompTypePtr& Element() const { return element_; }
    const CompIndex* Index() const { return index_; }

    std::string ToString() const override;
    CompTypePtr Reduce(const CompType& other) const override;
    CompTypePtr Discrete() const override;
    CompTypePtr Continuous() const override;

private:
    CompTypePtr element_;
    const CompIndex* index_;
    mutable CompTypePtr discrete_, continuous_;
};

// The integer type of an index unit, counting over one range (an identity token).
class IndexType : public CompType {
public:
    IndexType(const void* range, bool discrete)
        : CompType(discrete ? Id::Integer | Id::Discrete : Id::Integer, nullptr), range_(range) {}

    const void* Range() const { return range_; }
    CompTypePtr Discrete() const override;
    CompTypePtr Continuous() const override;

private:
    const void* range_;
    mutable CompTypePtr discrete_, continuous_;
};

// The type of an index range. A range type made for a new range is its own identity; its
// variants carry the identity of the type they came from.
class RangeType : public CompType {
public:
    explicit RangeType(bool discrete) : RangeType(nullptr, discrete) {}
    RangeType(const void* range, bool discrete)
        : CompType(discrete ? Id::Range | Id::Discrete : Id::Range, nullptr), range_(range ? range : this) {}

    const void* Range() const { return range_; }
    CompTypePtr Discrete() const override;
    CompTypePtr Continuous() const override;

private:
    const void* range_;
    mutable CompTypePtr discrete_, continuous_;
};

// The type of a conveyor; the flow transforms test for it. Nothing here constructs one.
class ConveyerType : public CompType {
public:
    explicit ConveyerType(Id id) : CompType(id, nullptr) {}
};

}  // namespace Tarnwell::Lang::Computations::Types
