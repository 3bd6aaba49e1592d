#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace Tarnwell::Lang::Computations {

// The constant value of a unit: exactly one of a boolean, a 32-bit integer or a double. A unit
// without a constant value holds an empty std::optional<CompParameter>.
class CompParameter {
public:
    static CompParameter FromBoolean(bool b) { return CompParameter(Value(std::in_place_index<0>, b)); }
    static CompParameter FromInt(std::int32_t i) { return CompParameter(Value(std::in_place_index<1>, i)); }
    static CompParameter FromDouble(double x) { return CompParameter(Value(std::in_place_index<2>, x)); }

    std::optional<bool> BooleanValue() const { return Get<0>(); }
    std::optional<std::int32_t> IntValue() const { return Get<1>(); }
    std::optional<double> DoubleValue() const { return Get<2>(); }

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
    // One of the three, tagged: a unit holds one of these, three optionals would double its size.
    using Value = std::variant<bool, std::int32_t, double>;
    explicit CompParameter(Value value) : value_(value) {}
    template <std::size_t I>
    std::optional<std::variant_alternative_t<I, Value>> Get() const {
        if (const auto* v = std::get_if<I>(&value_)) return *v;
        return std::nullopt;
    }

    Value value_;
};

}  // namespace Tarnwell::Lang::Computations
