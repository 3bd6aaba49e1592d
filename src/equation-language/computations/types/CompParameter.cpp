/*
 * Turns a unit's constant into text and gives it equality and a hash. ToString picks the string
 * form by the alternative held, so the form it calls finds its value; called directly while
 * another alternative is held, a form throws through Absent. Equals and GetHashCode bring doubles
 * to the same terms, so equal parameters hash alike.
 */
#include "CompParameter.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace {
[[noreturn]] void Absent() { throw InvalidOperationException("Nullable object must have a value."); }
}  // namespace

std::string CompParameter::ToString() const {
    if (std::holds_alternative<bool>(value_)) return ToBooleanString();
    if (std::holds_alternative<std::int32_t>(value_)) return ToIntString();
    return ToDoubleString();
}

std::string CompParameter::ToBooleanString() const {
    const auto* b = std::get_if<bool>(&value_);
    if (!b) Absent();
    return *b ? "true" : "false";
}

std::string CompParameter::ToIntString() const {
    const auto* i = std::get_if<std::int32_t>(&value_);
    if (!i) Absent();
    return NumberText::ToString(*i);
}

std::string CompParameter::ToDoubleString() const {
    const auto* d = std::get_if<double>(&value_);
    if (!d) Absent();
    double x = *d;
    // 3.0 gives "3.00", 2.5 gives "2.5", and 3e9, past the 32-bit range, takes the shortest text.
    if (std::isnan(x)) return "nan";
    if (x == std::numeric_limits<double>::infinity()) return "infinity";
    if (x == -std::numeric_limits<double>::infinity()) return "- infinity";
    // Whole numbers in the 32-bit range show two decimals; anything else its shortest text.
    if (Checked::FitsInt32(x) && static_cast<double>(Checked::TruncateToInt32(x)) == x) return NumberText::ToFixed(x, 2);
    return NumberText::ToShortest(x);
}

bool CompParameter::Equals(const CompParameter& other) const {
    // The integer 1 and the double 1.0 differ here; past this line both sides hold the same
    // alternative, so std::get<double> below cannot throw.
    if (value_.index() != other.value_.index()) return false;
    const auto* x = std::get_if<double>(&value_);
    if (!x) return value_ == other.value_;
    double a = *x, b = std::get<double>(other.value_);
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::int32_t CompParameter::GetHashCode() const {
    const std::optional<bool> boolean = BooleanValue();
    const std::optional<std::int32_t> integer = IntValue();
    const std::optional<double> real = DoubleValue();
    std::uint32_t b = boolean && *boolean ? 1u : 0u;
    std::uint32_t i = integer ? static_cast<std::uint32_t>(*integer) : 0u;
    std::uint32_t d = 0;
    if (real) {
        double x = *real;
        // NaNs of different bits are equal, so they must hash alike; sharing infinity's hash only
        // costs a collision.
        if (std::isnan(x)) x = std::numeric_limits<double>::infinity();
        // -0.0 passes this test and becomes +0.0, whose bits differ, because Equals takes the two
        // zeros as equal.
        if (x == 0.0) x = 0.0;
        auto bits = std::bit_cast<std::uint64_t>(x);
        d = static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
    }
    return static_cast<std::int32_t>(b ^ i ^ d);
}

}  // namespace Tarnwell::Lang::Computations
