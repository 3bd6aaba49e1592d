#pragma once
#include <cstddef>
#include <functional>

#include "Tarnwell.Diagrams/layout/Orientation.h"
#include "model/geometry/Rect.h"
#include "model/geometry/Size.h"

namespace Tarnwell::Diagrams::Printing {

// A printer page in diagram units.
struct PageFormat {
    Printing::Orientation Orientation = Printing::Orientation::Portrait;
    Geometric::Size Size;
    Geometric::Rect ImageableArea;

    // Landscape, 1019 x 677, imageable area (75, 75, 1019, 677).
    static PageFormat Standard();

    friend bool operator==(const PageFormat& a, const PageFormat& b) {
        return a.Orientation == b.Orientation && a.Size == b.Size && a.ImageableArea == b.ImageableArea;
    }
    // Field by field: orientation, size, imageable area.
    int CompareTo(const PageFormat& other) const;
    std::size_t Hash() const;
};

}  // namespace Tarnwell::Diagrams::Printing

template <>
struct std::hash<Tarnwell::Diagrams::Printing::PageFormat> {
    std::size_t operator()(const Tarnwell::Diagrams::Printing::PageFormat& f) const { return f.Hash(); }
};
