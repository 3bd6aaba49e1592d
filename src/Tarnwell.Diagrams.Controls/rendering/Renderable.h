#pragma once
#include <functional>
#include <utility>

#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"

namespace Tarnwell::Diagrams::Controls::Rendering {

using RenderableDelegate = std::function<Disposable(Canvas&)>;

// One drawing action that can be undone: Show adds primitives to a canvas and returns the
// disposable that removes exactly those again. Cheap to copy; the empty one draws nothing.
class Renderable {
public:
    Renderable() = default;
    explicit Renderable(RenderableDelegate show) : show_(std::move(show)) {}

    Disposable Show(Canvas& canvas) const { return show_ ? show_(canvas) : Disposable::Empty(); }

private:
    RenderableDelegate show_;
};

// Composes renderables.
struct RenderBuilder {
    // Draws nothing; its disposable does nothing.
    static Renderable Zero() { return {}; }
    // Shows a, then b, on the same canvas; disposing disposes a's, then b's.
    static Renderable Combine(Renderable a, Renderable b) {
        return Renderable([a = std::move(a), b = std::move(b)](Canvas& canvas) {
            Disposable da = a.Show(canvas);
            Disposable db = b.Show(canvas);
            return Disposable::Combine(std::move(da), std::move(db));
        });
    }
    static Renderable FromDelegate(RenderableDelegate show) { return Renderable(std::move(show)); }
    // The renderable that shows one primitive.
    static Renderable Primitive(Rendering::Primitive p) {
        return Renderable([p = std::move(p)](Canvas& canvas) { return canvas.Show(p); });
    }
};

namespace RenderWorkflow {
inline constexpr RenderBuilder render{};
}

}  // namespace Tarnwell::Diagrams::Controls::Rendering
