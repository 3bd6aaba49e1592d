#pragma once
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <cstddef>
#include <memory>

#include "Tarnwell.Diagrams.Controls/primitives/ColorModule.h"
#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"

namespace Tarnwell::Diagrams::Controls::Platform {

inline QColor ToQColor(const Primitives::PlatformColor& c) { return QColor(c.R, c.G, c.B, c.A); }
QColor ToQColor(const Diagrams::Primitives::Color& c);

// A drawing shape's drawing that paints itself with the platform's painter.
class IPaintedDrawing : public Rendering::IDrawing {
public:
    // Paints into box (the painter's coordinates); the painter's transform and its device's
    // pixel ratio tell how many device pixels a unit takes.
    virtual void Paint(QPainter& painter, const Rendering::Rect& box) const = 0;
};

// The path of a path primitive for the platform, arcs included.
QPainterPath ToPainterPath(const Rendering::ResolvedPath& path);

// Pictures of kept primitives, shared by all that draw the same pixels. A picture is found by
// everything that decides its pixels, so nothing needs to be dropped when a node changes; the
// cache empties itself once its pictures pass a budget of memory.
class PictureCache {
public:
    PictureCache();
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    std::size_t Count() const;
    std::size_t Bytes() const;
    void Clear();

    struct Store;

private:
    friend struct PictureAccess;
    std::unique_ptr<Store> store_;
};

// Paints a canvas and everything under it that meets the area (in the canvas's own
// coordinates), in drawing order. The painter maps the canvas's coordinates to the device.
// With a cache, kept primitives are blitted from pictures in it: the same pixels as drawing
// them, but for rounding where antialiased edges are blended.
void PaintCanvas(QPainter& painter, const Rendering::Canvas& canvas, const Rendering::Rect& area,
                 PictureCache* pictures = nullptr);
// The same with every outline, fill and text in one colour (a selected connector's drawing).
void PaintCanvasIn(QPainter& painter, const Rendering::Canvas& canvas, const Rendering::Rect& area, const QColor& colour);

}  // namespace Tarnwell::Diagrams::Controls::Platform
