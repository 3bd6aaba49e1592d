#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Tarnwell::Utils {

// An extent in doubles; all zeros by default.
struct SizeD {
    double Width = 0;
    double Height = 0;

    friend bool operator==(const SizeD& a, const SizeD& b) { return a.Width == b.Width && a.Height == b.Height; }

    std::int32_t GetHashCode() const;
    // "{Width=3, Height=4}"
    std::string ToString() const;
};

}  // namespace Tarnwell::Utils

template <>
struct std::hash<Tarnwell::Utils::SizeD> {
    std::size_t operator()(const Tarnwell::Utils::SizeD& s) const {
        return static_cast<std::uint32_t>(s.GetHashCode());
    }
};
