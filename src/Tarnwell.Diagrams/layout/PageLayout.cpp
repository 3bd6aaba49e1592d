/*
 * Computes the page grid over an area by snapping its edges outward to multiples of the page size,
 * then derives the row and column counts from the snapped edges. The page format's comparison,
 * hash and standard value are here too.
 */
#include "Tarnwell.Diagrams/layout/PageLayout.h"

#include <cmath>

#include "model/utils/Doubles.h"
#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Printing {

namespace D = Utils::Doubles;

std::string ToString(Orientation o) {
    switch (o) {
        case Orientation::Portrait: return "Portrait";
        case Orientation::Landscape: return "Landscape";
        case Orientation::ReverseLandscape: return "ReverseLandscape";
    }
    return "Portrait";
}

PageFormat PageFormat::Standard() { return {Orientation::Landscape, {1019, 677}, {75, 75, 1019, 677}}; }

int PageFormat::CompareTo(const PageFormat& o) const {
    if (Orientation != o.Orientation) return Orientation < o.Orientation ? -1 : 1;
    if (int c = Size.CompareTo(o.Size); c != 0) return c;
    return ImageableArea.CompareTo(o.ImageableArea);
}

std::size_t PageFormat::Hash() const {
    std::size_t h = static_cast<std::size_t>(Orientation);
    for (std::size_t part : {Size.Hash(), ImageableArea.Hash()}) h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

namespace {

// Nearest integer, halves to even; out of range and NaN give -2147483648.
std::int32_t RoundCount(double x) { return Checked::TruncateToInt32(std::nearbyint(x)); }

}  // namespace

PageLayout::PageLayout(const Printing::PageFormat& format, const Geometric::Rect& area)
    : format_(format), documentArea_(area) {
    double w = format.Size.Width;
    double h = format.Size.Height;
    // With pages 1019 wide, an area from -100 to 1100 gets left -1019 and right 2038, hence 3
    // columns.
    double left = std::floor(area.X / w) * w;
    double top = std::floor(area.Y / h) * h;
    // A zero-width area at X = 0 would give right equal to left; the maximum keeps one page.
    double right = D::Max(std::ceil((area.X + area.Width) / w) * w, left + w);
    double bottom = D::Max(std::ceil((area.Y + area.Height) / h) * h, top + h);
    gridBounds_ = {left, top, right - left, bottom - top};
    // The quotient is whole except for floating-point error, so it is rounded: truncation could
    // turn 2.9999999 into 2.
    rows_ = RoundCount((bottom - top) / h);
    columns_ = RoundCount((right - left) / w);
    // Either count may be -2147483648, where a plain signed product could overflow.
    pageCount_ = Checked::WrapMul(rows_, columns_);
}

}  // namespace Tarnwell::Diagrams::Printing
