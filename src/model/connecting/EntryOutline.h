#pragma once
#include "model/connecting/IConnectableCircle.h"
#include "model/connecting/IConnectableRectangle.h"

namespace Tarnwell::Geometric::Connecting {

// The outline at which a connector is clipped. The circle kind is asked first: a round shape
// is a rectangle end too, yet is clipped at its ellipse.
struct EntryOutline {
    enum KindType { Point, Ellipse, Box };
    KindType Kind = Point;
    Utils::RectangleD Rectangle;

    static EntryOutline Of(const IConnectableEntry& entry) {
        if (auto* circle = dynamic_cast<const IConnectableCircle*>(&entry)) return {Ellipse, circle->Rectangle()};
        if (auto* box = dynamic_cast<const IConnectableRectangle*>(&entry)) return {Box, box->Rectangle()};
        return {};
    }
};

}  // namespace Tarnwell::Geometric::Connecting
