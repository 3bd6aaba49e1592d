#pragma once
#include "model/connecting/EndViews.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

// One end of a pipe as the routing sees it: its centre and, for a rectangle end, its
// rectangle, each asked once per routing.
class PolygonalEnd {
public:
    // Implicit: every entry is an end.
    PolygonalEnd(const IConnectableEntry& entry) : PolygonalEnd(entry, EndViews::Of(entry)) {}
    PolygonalEnd(const IConnectableEntry& entry, const EndViews& views)
        : entry_(&entry), center_(entry.Center()), cross_(views.Cross != nullptr), box_(views.Box != nullptr) {
        if (views.Box) rectangle_ = views.Box->Rectangle();
    }

    const IConnectableEntry& Entry() const { return *entry_; }
    Utils::PointD Center() const { return center_; }
    bool IsRectangle() const { return box_; }
    // The cross-shaped end of a boundary, a rectangle end too.
    bool IsCross() const { return cross_; }
    // The rectangle of a rectangle end.
    const Utils::RectangleD& Rectangle() const { return rectangle_; }

private:
    const IConnectableEntry* entry_;
    Utils::PointD center_;
    bool cross_;
    bool box_;
    Utils::RectangleD rectangle_;
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
