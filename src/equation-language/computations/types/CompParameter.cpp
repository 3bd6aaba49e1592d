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
    if (booleanValue_) return ToBooleanString();
    if (intValue_) return ToIntString();
    return ToDoubleString();
}

std::string CompParameter::ToBooleanString() const {
    if (!booleanValue_) Absent();
    return *booleanValue_ ? "true" : "false";
}

std::string CompParameter::ToIntString() const {
    if (!intValue_) Absent();
    return NumberText::ToString(*intValue_);
}

std::string CompParameter::ToDoubleString() const {
    if (!doubleValue_) Absent();
    double x = *doubleValue_;
    if (std::isnan(x)) return "nan";
    if (x == std::numeric_limits<double>::infinity()) return "infinity";
    if (x == -std::numeric_limits<double>::infinity()) return "- infinity";
    // Whole numbers in the 32-bit range show two decimals; anything else its shortest text.
    if (Checked::FitsInt32(x) && static_cast<double>(Checked::TruncateToInt32(x)) == x) return NumberText::ToFixed(x, 2);
    return NumberText::ToShortest(x);
}

bool CompParameter::Equals(const CompParameter& other) const {
    if (booleanValue_ != other.booleanValue_ || intValue_ != other.intValue_) return false;
    if (doubleValue_.has_value() != other.doubleValue_.has_value()) return false;
    if (!doubleValue_) return true;
    double a = *doubleValue_, b = *other.doubleValue_;
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::int32_t CompParameter::GetHashCode() const {
    std::uint32_t b = booleanValue_ && *booleanValue_ ? 1u : 0u;
    std::uint32_t i = intValue_ ? static_cast<std::uint32_t>(*intValue_) : 0u;
    std::uint32_t d = 0;
    if (doubleValue_) {
        double x = *doubleValue_;
        if (std::isnan(x)) x = std::numeric_limits<double>::infinity();
        if (x == 0.0) x = 0.0;
        auto bits = std::bit_cast<std::uint64_t>(x);
        d = static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
    }
    return static_cast<std::int32_t>(b ^ i ^ d);
}

}  // namespace Tarnwell::Lang::Computations
