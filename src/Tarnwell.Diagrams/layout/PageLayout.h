#pragma once
#include <cstdint>

#include "Tarnwell.Diagrams/layout/PageFormat.h"
#include "model/geometry/Rect.h"

namespace Tarnwell::Diagrams::Printing {

// The grid of whole pages that covers a document area: its origin snaps down to a page
// corner and it has at least one page each way. Counts of a grid too large for 32 bits (or of
// NaN bounds) are -2147483648, never undefined.
class PageLayout {
public:
    PageLayout(const Printing::PageFormat& format, const Geometric::Rect& documentArea);

    const Printing::PageFormat& PageFormat() const { return format_; }
    const Geometric::Rect& DocumentArea() const { return documentArea_; }
    std::int32_t GridRows() const { return rows_; }
    std::int32_t GridColumns() const { return columns_; }
    std::int32_t PageCount() const { return pageCount_; }
    const Geometric::Rect& GridBounds() const { return gridBounds_; }

    // Where the page lines lie.
    double PageX(std::int32_t column) const { return gridBounds_.X + column * format_.Size.Width; }
    double PageY(std::int32_t row) const { return gridBounds_.Y + row * format_.Size.Height; }

private:
    Printing::PageFormat format_;
    Geometric::Rect documentArea_;
    std::int32_t rows_;
    std::int32_t columns_;
    std::int32_t pageCount_;
    Geometric::Rect gridBounds_;
};

}  // namespace Tarnwell::Diagrams::Printing
