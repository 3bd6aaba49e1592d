#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Tarnwell::Diagrams::Geometric {

// An extent in diagram coordinates.
struct Size {
    double Width = 0;
    double Height = 0;

    static Size Empty() { return {}; }

    friend bool operator==(const Size& a, const Size& b) { return a.Width == b.Width && a.Height == b.Height; }

    bool Equals(const Size& other) const;
    int CompareTo(const Size& other) const;
    std::size_t Hash() const;
    // "{ Width = 1.000000; Height = 2.000000 }"
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Geometric

template <>
struct std::hash<Tarnwell::Diagrams::Geometric::Size> {
    std::size_t operator()(const Tarnwell::Diagrams::Geometric::Size& s) const { return s.Hash(); }
};
template <>
struct std::equal_to<Tarnwell::Diagrams::Geometric::Size> {
    bool operator()(const Tarnwell::Diagrams::Geometric::Size& a, const Tarnwell::Diagrams::Geometric::Size& b) const {
        return a.Equals(b);
    }
};
