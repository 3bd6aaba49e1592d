#include "Tarnwell.Diagrams.Controls/rendering/Renderable.h"

#include <array>
#include <iterator>

namespace Tarnwell::Diagrams::Controls::Rendering {

namespace {

// What one part left on the canvas: a primitive's element, or a delegate's own disposable.
struct Shown {
    ElementId Element;
    Disposable Other;
};

}  // namespace

std::shared_ptr<std::vector<Renderable::Part>> Renderable::Block(Part&& first) {
    auto parts = std::make_shared<std::vector<Part>>();
    parts->reserve(2);
    parts->push_back(std::move(first));
    return parts;
}

Disposable Renderable::Show(Canvas& canvas) const& { return ShowParts(canvas, false); }

Disposable Renderable::Show(Canvas& canvas) && {
    // Held by no other copy, the block goes with this one: its primitives are the canvas's now.
    const bool take = parts_ && parts_.use_count() == 1;
    Disposable shown = ShowParts(canvas, take);
    if (take) parts_.reset();
    return shown;
}

Disposable Renderable::ShowParts(Canvas& canvas, bool take) const {
    if (!parts_ || parts_->empty()) return Disposable::Empty();
    auto primitive = [take](Part& part) -> Rendering::Primitive {
        auto& p = std::get<Rendering::Primitive>(part);
        if (take) return std::move(p);
        return p;
    };
    if (parts_->size() == 1) {
        Part& only = parts_->front();
        if (std::holds_alternative<Rendering::Primitive>(only)) return canvas.Show(primitive(only));
        return std::get<RenderableDelegate>(only)(canvas);
    }
    auto show = [&](Part& part) -> Shown {
        if (std::holds_alternative<Rendering::Primitive>(part)) return {canvas.Add(primitive(part)), {}};
        return {{}, std::get<RenderableDelegate>(part)(canvas)};
    };
    auto undo = [weak = canvas.weak_from_this()](auto shown) {
        return Disposable([weak, shown = std::move(shown)] {
            std::shared_ptr<Canvas> c = weak.lock();
            for (const Shown& s : shown) {
                if (!s.Element) s.Other.Dispose();
                else if (c) c->Remove(s.Element);
            }
        });
    };
    // Most drawings of two parts (a shape and its text, a curve and its head): their disposable
    // holds both itself.
    if (parts_->size() == 2) {
        Shown first = show((*parts_)[0]);
        return undo(std::array<Shown, 2>{std::move(first), show((*parts_)[1])});
    }
    std::vector<Shown> shown;
    shown.reserve(parts_->size());
    for (Part& part : *parts_) shown.push_back(show(part));
    return undo(std::move(shown));
}

void Renderable::ShowForGood(Canvas& canvas, std::vector<Disposable>& delegated) const {
    if (!parts_) return;
    for (const Part& part : *parts_) {
        if (const auto* p = std::get_if<Rendering::Primitive>(&part)) canvas.Add(*p);
        else delegated.push_back(std::get<RenderableDelegate>(part)(canvas));
    }
}

Renderable Renderable::Combine(Renderable a, Renderable b) {
    if (!b.parts_ || b.parts_->empty()) return a;
    if (!a.parts_ || a.parts_->empty()) return b;
    Renderable out;
    // A block no other copy holds grows in place; a shared one is copied first.
    if (a.parts_.use_count() == 1) out.parts_ = std::move(a.parts_);
    else out.parts_ = std::make_shared<std::vector<Part>>(*a.parts_);
    std::vector<Part>& parts = *out.parts_;
    // Drawings are built by appending one part at a time: the block grows geometrically, as an
    // exact reserve per append would copy it whole each time.
    if (b.parts_.use_count() == 1) {
        parts.insert(parts.end(), std::make_move_iterator(b.parts_->begin()), std::make_move_iterator(b.parts_->end()));
    } else {
        parts.insert(parts.end(), b.parts_->begin(), b.parts_->end());
    }
    return out;
}

}  // namespace Tarnwell::Diagrams::Controls::Rendering
