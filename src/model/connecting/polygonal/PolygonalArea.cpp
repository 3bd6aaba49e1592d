/*
 * Collects repaint rectangles in a vector whose size is the number of usable slots, while count_
 * marks how many are live.
 */
#include "model/connecting/polygonal/PolygonalArea.h"

#include <stdexcept>
#include <string>

namespace Tarnwell::Geometric::Connecting::Polygonal {

using Utils::RectangleD;

void PolygonalArea::Add(const RectangleD& rectangle) {
    if (count_ == MaximumCount) {
        RectangleD& last = rectangles_[static_cast<std::size_t>(count_ - 1)];
        last = RectangleD::Union(last, rectangle);
        return;
    }
    // Grows by four slots when full: 0 to 4, 4 to 8, and finally 48 to 52.
    if (count_ == Capacity()) rectangles_.resize(static_cast<std::size_t>(count_) + 1 + 3);
    rectangles_[static_cast<std::size_t>(count_++)] = rectangle;
}

const RectangleD& PolygonalArea::operator[](std::int32_t index) const {
    // Checked against count_, since slots past it may still hold rectangles from before a Clear.
    if (index < 0 || index >= count_)
        throw std::out_of_range("Area rectangle " + std::to_string(index) + " of " + std::to_string(count_));
    return rectangles_[static_cast<std::size_t>(index)];
}

PolygonalArea PolygonalArea::Clone() const {
    PolygonalArea copy;
    // Leaves stale slots behind; the copy has no spare ones, so its next Add below the maximum
    // grows it.
    copy.rectangles_.assign(rectangles_.begin(), rectangles_.begin() + count_);
    copy.count_ = count_;
    return copy;
}

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
