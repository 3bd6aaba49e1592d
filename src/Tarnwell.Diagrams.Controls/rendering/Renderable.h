#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"

namespace Tarnwell::Diagrams::Controls::Rendering {

using RenderableDelegate = std::function<Disposable(Canvas&)>;

// One drawing action that can be undone: Show adds primitives to a canvas and returns the
// disposable that removes exactly those again. Cheap to copy; the empty one draws nothing.
// A composition is kept flat, its primitives in one block in the order of showing, and one
// disposable takes back all it showed: a node's drawing is a few allocations, not a tree of
// them, and a preview of thousands of nodes goes as quickly as it came.
class Renderable {
public:
    using Part = std::variant<Rendering::Primitive, RenderableDelegate>;

    Renderable() = default;
    explicit Renderable(RenderableDelegate show) {
        if (show) parts_ = Block(Part(std::in_place_type<RenderableDelegate>, std::move(show)));
    }
    explicit Renderable(Rendering::Primitive p)
        : parts_(Block(Part(std::in_place_type<Rendering::Primitive>, std::move(p)))) {}

    Disposable Show(Canvas& canvas) const&;
    // The same for a drawing made to be shown once (a node's Render()): primitives that no
    // other copy holds are moved onto the canvas, not copied.
    Disposable Show(Canvas& canvas) &&;
    // Shows it on a canvas that will be dropped whole, so that nothing need take its primitives
    // back one by one: only what delegates showed comes back, as their disposables, in order.
    void ShowForGood(Canvas& canvas, std::vector<Disposable>& delegated) const;

    // Shows a, then b; disposing disposes a's, then b's.
    static Renderable Combine(Renderable a, Renderable b);

private:
    // A block of one part, moved in (a filled vector would copy it, paths and texts included),
    // with room for the part most drawings add next.
    static std::shared_ptr<std::vector<Part>> Block(Part&& first);
    Disposable ShowParts(Canvas& canvas, bool take) const;

    // Shared by copies and never changed once another copy holds it.
    std::shared_ptr<std::vector<Part>> parts_;
};

// Composes renderables.
struct RenderBuilder {
    // Draws nothing; its disposable does nothing.
    static Renderable Zero() { return {}; }
    // Shows a, then b, on the same canvas; disposing disposes a's, then b's.
    static Renderable Combine(Renderable a, Renderable b) { return Renderable::Combine(std::move(a), std::move(b)); }
    static Renderable FromDelegate(RenderableDelegate show) { return Renderable(std::move(show)); }
    // The renderable that shows one primitive.
    static Renderable Primitive(Rendering::Primitive p) { return Renderable(std::move(p)); }
};

namespace RenderWorkflow {
inline constexpr RenderBuilder render{};
}

}  // namespace Tarnwell::Diagrams::Controls::Rendering
