/*
 * Supplies the equality and hash rules of the simulation value objects and of their collections.
 * Each derived Equals first passes through SameClassAndBase and then compares the class's own
 * fields. The matching GetHashCode mixes those same fields into the base hash with XOR, so equal
 * objects hash alike. Collections compare element by element through the virtual Equals, so the
 * class of the element decides the rule.
 */
#include "equation-language/generators/runtime/SimulationObject.h"

#include <bit>
#include <cmath>
#include <typeinfo>

#include "equation-language/generators/runtime/SimulationObjectCollection.h"

namespace Tarnwell::Lang::Simulations {
namespace {

// XORs the upper half into the lower, so both halves count: 5 stays 5, while 0x100000001 folds to
// 0.
std::uint32_t Fold(std::uint64_t bits) {
    return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
}

// FNV-1a over the name's bytes: stable across runs and platforms.
std::uint32_t TextHash(const std::string& text) {
    std::uint32_t h = 2166136261u;
    // The unsigned char keeps a byte above 127 from being sign-extended, which would disturb the
    // upper bits of h; the product wraps modulo 2^32.
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

std::int32_t Signed(std::uint32_t h) { return std::bit_cast<std::int32_t>(h); }
std::uint32_t Unsigned(std::int32_t h) { return std::bit_cast<std::uint32_t>(h); }

}  // namespace

std::int32_t DoubleHash(double x) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    // -0.0 has its sign bit set although it equals 0.0, so both must get the same bits before
    // folding.
    if (x == 0) bits = 0;
    else if (std::isnan(x)) bits = 0x7FF0000000000000ull;
    return Signed(Fold(bits));
}

bool SimulationObject::Equals(const SimulationObject* other) const {
    return other != nullptr && other->identifier_ == identifier_ && other->name_ == name_;
}

bool SimulationObject::SameClassAndBase(const SimulationObject* other) const {
    // The null test must come first, since typeid on a dereferenced null pointer throws. The
    // qualified call bypasses virtual dispatch; a plain Equals would re-enter the override that
    // called this and recurse without end.
    return other != nullptr && typeid(*other) == typeid(*this) && SimulationObject::Equals(other);
}

std::int32_t SimulationObject::GetHashCode() const {
    return Signed(Fold(std::bit_cast<std::uint64_t>(identifier_)) ^ TextHash(name_));
}

bool SimulationConstant::Equals(const SimulationObject* other) const {
    if (!SameClassAndBase(other)) return false;
    const auto& c = static_cast<const SimulationConstant&>(*other);
    return number_ == c.number_ && initNumber_ == c.initNumber_;
}

// When both numbers are equal their hashes cancel, and only identifier and name remain in the
// result.
std::int32_t SimulationConstant::GetHashCode() const {
    return Signed(Unsigned(SimulationObject::GetHashCode()) ^ Unsigned(DoubleHash(number_)) ^
                  Unsigned(DoubleHash(initNumber_)));
}

bool SimulationVariable::Equals(const SimulationObject* other) const {
    if (!SameClassAndBase(other)) return false;
    const auto& v = static_cast<const SimulationVariable&>(*other);
    return index_ == v.index_ && number_ == v.number_;
}

std::int32_t SimulationVariable::GetHashCode() const {
    return Signed(Unsigned(SimulationObject::GetHashCode()) ^ Unsigned(index_) ^ Unsigned(DoubleHash(number_)));
}

namespace Parameters {

bool BooleanParameter::Equals(const SimulationObject* other) const {
    return SameClassAndBase(other) && static_cast<const BooleanParameter&>(*other).number_ == number_;
}

std::int32_t BooleanParameter::GetHashCode() const {
    return Signed(Unsigned(SimulationObject::GetHashCode()) ^ (number_ ? 1u : 0u));
}

bool IntegerParameter::Equals(const SimulationObject* other) const {
    return SameClassAndBase(other) && static_cast<const IntegerParameter&>(*other).number_ == number_;
}

std::int32_t IntegerParameter::GetHashCode() const {
    return Signed(Unsigned(SimulationObject::GetHashCode()) ^ Unsigned(number_));
}

bool DoubleParameter::Equals(const SimulationObject* other) const {
    return SameClassAndBase(other) && static_cast<const DoubleParameter&>(*other).number_ == number_;
}

std::int32_t DoubleParameter::GetHashCode() const {
    return Signed(Unsigned(SimulationObject::GetHashCode()) ^ Unsigned(DoubleHash(number_)));
}

}  // namespace Parameters

bool SimulationObjectCollection::Equals(const SimulationObjectCollection* other) const {
    if (other == nullptr || typeid(*other) != typeid(*this)) return false;
    if (other->Count() != Count()) return false;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const SimulationObject* a = ObjectAt(i);
        const SimulationObject* b = other->ObjectAt(i);
        // Covers two nulls and one object shared by both collections; a shared object that holds
        // NaN passes only here, because its own Equals compares numbers with ==.
        if (a == b) continue;
        if (a == nullptr || b == nullptr || !a->Equals(b)) return false;
    }
    return true;
}

}  // namespace Tarnwell::Lang::Simulations
