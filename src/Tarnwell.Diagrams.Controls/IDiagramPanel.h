#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"
#include "Tarnwell.Diagrams.Controls/DiagramTransform.h"
#include "Tarnwell.Diagrams.Controls/measuring/ITextMeasure.h"
#include "Tarnwell.Diagrams.Controls/rendering/Shapes.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

class Diagram;
class DiagramContent;
class DiagramView;

// What a text box placed over the diagram is asked to look like.
struct TextBoxOptions {
    // Where the box lies, in diagram coordinates; it follows scrolling and zooming.
    Geometric::Rect Bounds;
    std::string Text;
    std::string FontFamily;
    // Pixels at scale 1; the box scales it by the zoom.
    double FontSize = 12.5;
    Rendering::TextAlignment Alignment = Rendering::TextAlignment::Left;
};

// An in-place text box over the diagram. Its events are raised on the user interface thread;
// an exception from a handler is written to standard error and goes no further.
class ITextBox {
public:
    virtual ~ITextBox() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetBounds(const Geometric::Rect& bounds) = 0;
    virtual void SelectAll() = 0;
    virtual void Focus() = 0;
    // Takes the box away; its events fall silent. Closing twice does nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual Events::Multicast<Events::EventArgs>& TextChanged() = 0;
    virtual Events::Multicast<DiagramKeyEventArgs>& KeyUp() = 0;
    virtual Events::Multicast<Events::EventArgs>& LostFocus() = 0;
};

// What an overlay shows. The widget side makes it (the panel library's widget content); the
// nodes only hand it on.
class IOverlayContent {
public:
    virtual ~IOverlayContent() = default;
};

struct OverlayOptions {
    // Where the overlay lies, in diagram coordinates; it follows scrolling and zooming.
    Geometric::Rect Bounds;
    std::shared_ptr<IOverlayContent> Content;
};

// Content hosted over the diagram, above everything painted there. Presses, moves and
// releases on it (except on its scroll bars) reach the panel as if they were on the diagram,
// so that the node under it is selected and dragged as usual.
class IOverlay {
public:
    virtual ~IOverlay() = default;
    virtual void SetBounds(const Geometric::Rect& bounds) = 0;
    virtual const Geometric::Rect& Bounds() const = 0;
    // Takes the overlay away; closing twice does nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// The diagram panel as the nodes and the diagram code see it, without the platform.
class IDiagramPanel {
public:
    virtual ~IDiagramPanel() = default;

    virtual Controls::Diagram& Diagram() const = 0;
    virtual Controls::DiagramView& DiagramView() const = 0;
    virtual Controls::DiagramContent& DiagramContent() const = 0;

    virtual const DiagramTransform& Transform() const = 0;
    // The scale is limited to [MinScale, MaxScale]; the offset always follows the bounds'
    // top-left corner.
    virtual void SetTransform(const DiagramTransform& transform) = 0;
    virtual Events::Multicast<Events::EventArgs>& TransformChanged() = 0;

    // The diagram point at the centre of the viewport.
    virtual Geometric::Point VisibleDiagramCenter() const = 0;
    virtual void SetVisibleDiagramCenter(const Geometric::Point& center) = 0;
    // Pulls the scroll offsets back into range; a view smaller than the viewport is centred.
    virtual void AlignVisibleDiagram() = 0;
    virtual double ViewportWidth() const = 0;
    virtual double ViewportHeight() const = 0;
    virtual double HorizontalOffset() const = 0;
    virtual double VerticalOffset() const = 0;

    virtual std::shared_ptr<ITextBox> OpenTextBox(const TextBoxOptions& options) = 0;
    // Places the content over the diagram; a panel that cannot host it answers none.
    virtual std::shared_ptr<IOverlay> OpenOverlay(const OverlayOptions& options) {
        (void)options;
        return nullptr;
    }
    // The edit block of an in-place text box: an editor switches its edit commands off while
    // a box is open (nested calls are counted there). A plain panel has no commands.
    virtual void SuspendEdit() {}
    virtual void ResumeEdit() {}
    virtual const Measuring::ITextMeasure& TextMeasure() const = 0;
    // Runs the action later on the user interface thread, unless the panel is gone by then.
    virtual void Post(std::function<void()> action) = 0;
};

}  // namespace Tarnwell::Diagrams::Controls
