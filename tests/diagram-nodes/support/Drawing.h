/*
 * Turns a renderable into a plain list of primitives and builds mouse events from bare
 * coordinates, so that tests can check drawing and input without a window.
 */
#pragma once
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"
#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"
#include "Tarnwell.Diagrams.Controls/rendering/Renderable.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"

// What a node's drawing puts on a canvas, and pointer events in diagram coordinates.
namespace Tarnwell::Testing {

namespace Controls = Diagrams::Controls;
namespace Rendering = Diagrams::Controls::Rendering;

// The primitives that the renderable shows, in drawing order.
inline std::vector<Rendering::Primitive> Shown(const Rendering::Renderable& r) {
    auto canvas = Rendering::Canvas::Create();
    // Kept in a named local so that what was shown stays alive until the primitives are copied; it
    // is destroyed before the canvas.
    Rendering::Disposable shown = r.Show(*canvas);
    std::vector<const Rendering::CanvasElement*> elements;
    // The area runs from -1e6 to 1e6 on both axes; anything drawn wholly outside it is not
    // expected here.
    canvas->ElementsIn({-1e6, -1e6, 2e6, 2e6}, elements);
    std::vector<Rendering::Primitive> out;
    // The result holds copies because the element pointers do not outlast the canvas. Elements
    // without a primitive are skipped.
    for (const auto* e : elements)
        if (e->Primitive()) out.push_back(*e->Primitive());
    return out;
}

inline Controls::DiagramMouseEventArgs Pointer(double x, double y,
                                               Controls::MouseButton buttons = Controls::MouseButton::None,
                                               Controls::MouseButton changed = Controls::MouseButton::None,
                                               Controls::KeyModifiers mods = Controls::KeyModifiers::None) {
    Controls::PointerState state;
    state.ViewPosition = {x, y};
    state.Buttons = buttons;
    state.ChangedButton = changed;
    state.Modifiers = mods;
    return Controls::DiagramMouseEventArgs(state, Controls::DiagramTransform{});
}

}  // namespace Tarnwell::Testing
