#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Tarnwell::Lang::Computations {

// The constant value of a unit: exactly one of a boolean, a 32-bit integer or a double. A unit
// without a constant value holds an empty std::optional<CompParameter>.
class CompParameter {
public:
    static CompParameter FromBoolean(bool b) { return CompParameter(b, std::nullopt, std::nullopt); }
    static CompParameter FromInt(std::int32_t i) { return CompParameter(std::nullopt, i, std::nullopt); }
    static CompParameter FromDouble(double x) { return CompParameter(std::nullopt, std::nullopt, x); }

    const std::optional<bool>& BooleanValue() const { return booleanValue_; }
    const std::optional<std::int32_t>& IntValue() const { return intValue_; }
    const std::optional<double>& DoubleValue() const { return doubleValue_; }

    std::string ToString() const;
    // Each string form fails with InvalidOperationException when its value is absent.
    std::string ToBooleanString() const;
    std::string ToIntString() const;
    std::string ToDoubleString() const;

    // Doubles are equal when both are NaN or numerically equal (+0 equals -0).
    bool Equals(const CompParameter& other) const;
    std::int32_t GetHashCode() const;
    friend bool operator==(const CompParameter& a, const CompParameter& b) { return a.Equals(b); }

private:
    CompParameter(std::optional<bool> b, std::optional<std::int32_t> i, std::optional<double> d)
        : booleanValue_(b), intValue_(i), doubleValue_(d) {}

    std::optional<bool> booleanValue_;
    std::optional<std::int32_t> intValue_;
    std::optional<double> doubleValue_;
};

}  // namespace Tarnwell::Lang::Computations
