#pragma once
#include <cstdint>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Printing {
class PagedBounding;
}

namespace Tarnwell::Diagrams::Controls {

class IDiagramPanel;

// The page grid behind the nodes: the lines of the pages that cover the diagram and each
// page's number ("- 1 -", row by row) centred one text height above its bottom edge, in light
// grey on a canvas of its own in the view's background. It is drawn again, from scratch,
// whenever the page format, the paged bounds or the view's size change. A grid of more pages
// than anyone prints (a damaged file) shows its outline only.
namespace DiagramPaging {

inline constexpr std::int64_t MaxDrawnPages = 10000;

// Disposing the result stops the redrawing; the last drawing stays. The bounding must outlive
// the subscription.
[[nodiscard]] Events::Subscription start(IDiagramPanel& panel, Printing::PagedBounding& paged);

}  // namespace DiagramPaging

}  // namespace Tarnwell::Diagrams::Controls
