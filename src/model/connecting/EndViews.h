#pragma once
#include <typeinfo>

#include "model/connecting/IConnectableCircle.h"
#include "model/connecting/IConnectableCross.h"
#include "model/connecting/IConnectableRectangle.h"
#include "platform/PerClass.h"

namespace Tarnwell::Geometric::Connecting {

// The end interfaces an entry implements. The circle view is asked first by the clipping: a
// round shape is a rectangle end too, yet is clipped at its ellipse.
struct EndViews {
    const IConnectableCircle* Circle = nullptr;
    const IConnectableRectangle* Box = nullptr;
    const IConnectableCross* Cross = nullptr;

    // A diagram being read connects each connector once: the casts across the shapes' virtual
    // bases are searched once per class of shape, not once per end.
    static EndViews Of(const IConnectableEntry& entry) {
        return {PerClass::CrossCast<const IConnectableCircle>(&entry),
                PerClass::CrossCast<const IConnectableRectangle>(&entry),
                PerClass::CrossCast<const IConnectableCross>(&entry)};
    }
};

// The views of the entry last seen at one end of a connector. They depend only on the entry
// object and its dynamic type, and a connector is reconnected to the same shapes on every drag
// frame, where casting across the virtual bases would cost more than the geometry.
class EndViewCache {
public:
    const EndViews& Of(const IConnectableEntry& entry) {
        const std::type_info* type = &typeid(entry);
        if (&entry != entry_ || type != type_) {
            entry_ = &entry;
            type_ = type;
            views_ = EndViews::Of(entry);
        }
        return views_;
    }

private:
    const IConnectableEntry* entry_ = nullptr;  // only compared, never followed
    const std::type_info* type_ = nullptr;
    EndViews views_;
};

}  // namespace Tarnwell::Geometric::Connecting
