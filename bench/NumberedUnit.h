#pragma once
#include <compare>
#include <cstdint>
#include <string>

// The order and text of the units in the translator's benchmarks: a number.
struct NumberedUnit {
    explicit NumberedUnit(std::int32_t number) : Number(number) {}

    std::int32_t Number;

    std::string ToString() const { return std::to_string(Number); }
    friend std::strong_ordering operator<=>(const NumberedUnit& a, const NumberedUnit& b) { return a.Number <=> b.Number; }
    friend bool operator==(const NumberedUnit& a, const NumberedUnit& b) { return a.Number == b.Number; }
};
