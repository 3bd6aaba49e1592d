#pragma once
#include <string>

#include "model/geometry/Point.h"

namespace Tarnwell::Diagrams::Controls {

// A node component whose drawing holds scrolled text of its own (a result table): the panel
// offers it the wheel turned over the node before it scrolls the diagram, and asks it for the
// text that Copy takes at a point. Points are in diagram coordinates.
class IOwnScrolling {
public:
    virtual ~IOwnScrolling() = default;
    // A turn of the wheel in notches, positive towards the end of the content (down, right).
    // True when it scrolled something of its own; else the diagram scrolls.
    virtual bool OnWheel(const Geometric::Point& p, double across, double down) = 0;
    // The text that Copy takes at the point, as it is shown; empty where there is none.
    virtual std::string CopiedText(const Geometric::Point& p) const = 0;
};

}  // namespace Tarnwell::Diagrams::Controls
