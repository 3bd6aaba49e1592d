#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "model/utils/RectangleD.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

// The rectangles of a pipe that changed since the diagram layer last repainted it. At most
// MaximumCount are kept: beyond that the last one grows to cover the new one. The storage
// only grows, so a curve that is cleared after every repaint stops allocating.
class PolygonalArea {
public:
    static constexpr std::int32_t MaximumCount = 50;

    PolygonalArea() = default;
    PolygonalArea(const PolygonalArea&) = default;
    PolygonalArea& operator=(const PolygonalArea&) = default;
    // A moved-from area is empty.
    PolygonalArea(PolygonalArea&& other) noexcept
        : rectangles_(std::move(other.rectangles_)), count_(std::exchange(other.count_, 0)) {}
    PolygonalArea& operator=(PolygonalArea&& other) noexcept {
        if (this == &other) return *this;
        rectangles_ = std::move(other.rectangles_);
        count_ = std::exchange(other.count_, 0);
        return *this;
    }

    void Add(const Utils::RectangleD& rectangle);
    std::int32_t Count() const { return count_; }
    // The rectangle at index; std::out_of_range outside 0 to Count - 1.
    const Utils::RectangleD& operator[](std::int32_t index) const;
    // Called by the layer once it has repainted the rectangles.
    void Clear() { count_ = 0; }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(rectangles_.size()); }
    // A new area with the same rectangles.
    PolygonalArea Clone() const;

private:
    std::vector<Utils::RectangleD> rectangles_;
    std::int32_t count_ = 0;
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
