/*
 * Runs a mouse drag as a chain of waits: starting captures the pointer, each move redraws an
 * overlay and waits again, and a release or a cancellation ends the chain. Each ending goes
 * through one shared step that drops the wait, frees the capture and removes the overlay before a
 * result callback runs. The canvas and the view may go away during a drag, so both are held weakly
 * or watched. The waits refer to the workflow weakly too; the returned token is what keeps it
 * alive.
 */
#include "Tarnwell.Diagrams.Controls/rendering/Renderer.h"

#include <cmath>
#include <memory>
#include <variant>

#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "Tarnwell.Diagrams.Controls/windows/Windows.h"
#include "Tarnwell.Diagrams/reactive/Async.h"

namespace Tarnwell::Diagrams::Controls::Rendering::Renderer {

namespace {

using Choice = std::variant<DiagramMouseEventArgs*, DiagramMouseEventArgs*, DiagramEventArgs*>;

// Waits for a move, a release or a cancellation, again and again until one of the last two.
class Workflow : public std::enable_shared_from_this<Workflow> {
public:
    // The canvas must already be owned by a shared_ptr: otherwise weak_from_this yields an empty
    // pointer and Start has nothing to lock.
    Workflow(Canvas& canvas, DiagramView& view, IObservable<DiagramMouseEventArgs*> released,
             IObservable<DiagramEventArgs*> cancelled)
        : canvas_(canvas.weak_from_this()),
          view_(view),
          viewAlive_(view.Lifetime().Watch()),
          moved_(Windows::PointerMoved(view)),
          released_(std::move(released)),
          cancelled_(std::move(cancelled)) {}
    virtual ~Workflow() = default;

    // The token that ends the workflow quietly when it is disposed first.
    Events::Subscription Start() {
        // Start is separate from the constructor because Wait and shared_from_this need an object
        // already owned by a shared_ptr, and the overrides need a fully built one.
        view_.CapturePointer(*canvas_.lock());
        Wait();
        auto self = shared_from_this();
        std::shared_ptr<const char> anchor(self, reinterpret_cast<const char*>(self.get()));
        // The callback owns self, so the workflow lives as long as the token keeps it. It drops
        // Finish's result, which is why disposing calls neither the select, complete nor cancel
        // callback.
        return Events::Subscription(anchor, [self] { self->Finish(); });
    }

protected:
    virtual void OnMove(DiagramMouseEventArgs& e) = 0;
    // After a release or a cancellation no new wait is set up, so both overrides must call Finish
    // themselves.
    virtual void OnRelease(DiagramMouseEventArgs& e) = 0;
    virtual void OnCancel() = 0;
    // Removes the overlay; runs once, on every way out.
    virtual void CleanUp() = 0;

    // Null once the canvas is gone; the overrides then skip drawing and removal.
    std::shared_ptr<Canvas> CanvasAlive() const { return canvas_.lock(); }

    // Ends the wait, releases the capture and removes the overlay; true the first time.
    bool Finish() {
        if (done_) return false;
        // Set before the steps below, so that an event or a dispose arriving while they run finds
        // the workflow already ended and CleanUp cannot run twice.
        done_ = true;
        wait_.Reset();
        // view_ is a plain reference, so it may be touched only while the watched lifetime lasts.
        if (!viewAlive_.expired()) view_.ReleasePointerCapture();
        CleanUp();
        return true;
    }

private:
    void Wait() {
        std::weak_ptr<Workflow> weak = weak_from_this();
        // One wait yields one event. Assigning the next wait replaces the finished one.
        wait_ = Async::AwaitObservable<DiagramMouseEventArgs*, DiagramMouseEventArgs*, DiagramEventArgs*>(
            moved_, released_, cancelled_, [weak](Choice choice) {
                // Locking holds the workflow through the whole handler, even if a callback drops
                // the token.
                auto self = weak.lock();
                if (!self || self->done_) return;
                // Moves and releases carry the same argument type, so only the variant's index
                // tells them apart.
                switch (choice.index()) {
                    case 0:
                        self->OnMove(*std::get<0>(choice));
                        // The move callback may have disposed the token; waiting again would then
                        // revive an ended drag.
                        if (!self->done_) self->Wait();
                        break;
                    case 1:
                        self->OnRelease(*std::get<1>(choice));
                        break;
                    default:
                        self->OnCancel();
                        break;
                }
            });
    }

    std::weak_ptr<Canvas> canvas_;
    DiagramView& view_;
    std::weak_ptr<const char> viewAlive_;
    IObservable<DiagramMouseEventArgs*> moved_;
    IObservable<DiagramMouseEventArgs*> released_;
    IObservable<DiagramEventArgs*> cancelled_;
    Events::Subscription wait_;
    bool done_ = false;
};

// Works for a drag in any direction: pressed at (50, 40) with the pointer at (20, 70), the frame
// starts at (20, 40) and is 30 wide and 30 high.
Rect Frame(const Point& p, double x0, double y0) {
    return {std::min(p.X, x0), std::min(p.Y, y0), std::abs(p.X - x0), std::abs(p.Y - y0)};
}

Primitive FramePrimitive(const Rect& frame) {
    Primitive p;
    p.Geometry = RectangleShape{frame};
    // Dash lengths count in pen thicknesses; at thickness 1 that is 3 drawn, 4 blank. No fill is
    // set, so only the outline shows.
    p.Pen = Pen{Color{0, 0, 0, 1}, 1, {3, 4}};
    return p;
}

class SelectionFrame final : public Workflow {
public:
    SelectionFrame(Canvas& canvas, DiagramView& view, IObservable<DiagramMouseEventArgs*> released,
                   IObservable<DiagramEventArgs*> cancelled, std::function<void(const Rect&)> onSelect, double x0,
                   double y0, std::function<void()> onCancel)
        : Workflow(canvas, view, std::move(released), std::move(cancelled)),
          onSelect_(std::move(onSelect)),
          onCancel_(std::move(onCancel)),
          x0_(x0),
          y0_(y0) {
        // Starts with no size at the press point, so that later moves have an element to replace.
        rectangle_ = canvas.Add(FramePrimitive({x0, y0, 0, 0}));
    }

private:
    void OnMove(DiagramMouseEventArgs& e) override {
        if (auto canvas = CanvasAlive()) canvas->Replace(rectangle_, FramePrimitive(Frame(e.PositionIn(*canvas), x0_, y0_)));
    }
    void OnRelease(DiagramMouseEventArgs& e) override {
        auto canvas = CanvasAlive();
        // Read from the release itself, as the pointer may have travelled since the last move.
        // With the canvas gone, the result is an empty frame at the press point.
        Rect frame = canvas ? Frame(e.PositionIn(*canvas), x0_, y0_) : Rect{x0_, y0_, 0, 0};
        // Finish comes first, so the overlay is already gone when onSelect changes the diagram.
        if (Finish() && onSelect_) onSelect_(frame);
    }
    void OnCancel() override {
        if (Finish() && onCancel_) onCancel_();
    }
    void CleanUp() override {
        if (auto canvas = CanvasAlive()) Windows::RemoveProbablyLast(rectangle_, *canvas);
    }

    std::function<void(const Rect&)> onSelect_;
    std::function<void()> onCancel_;
    double x0_, y0_;
    ElementId rectangle_;
};

// Draws the renderables once onto a canvas of their own; a move then changes only that layer's
// transform.
class MovingSelection final : public Workflow {
public:
    MovingSelection(const std::vector<Renderable>& renderables, Canvas& canvas, DiagramView& view,
                    IObservable<DiagramMouseEventArgs*> released, IObservable<DiagramEventArgs*> cancelled, double x0,
                    double y0, std::function<void(double, double)> onMove, std::function<void()> onComplete,
                    std::function<void()> onCancel)
        : Workflow(canvas, view, std::move(released), std::move(cancelled)),
          onMove_(std::move(onMove)),
          onComplete_(std::move(onComplete)),
          onCancel_(std::move(onCancel)),
          x0_(x0),
          y0_(y0),
          layer_(Canvas::Create()) {
        // The layer goes whole at the end: its primitives need no disposables of their own.
        for (const Renderable& r : renderables) r.ShowForGood(*layer_, delegated_);
        layerId_ = canvas.AddCanvas(layer_);
    }

private:
    void OnMove(DiagramMouseEventArgs& e) override {
        auto canvas = CanvasAlive();
        if (!canvas) return;
        Point p = e.PositionIn(*canvas);
        // Measured from the press point, not from the previous event, so rounding to the grid
        // never adds up over a long drag.
        double nx = Stepper::Step(e, p.X - x0_);
        double ny = Stepper::Step(e, p.Y - y0_);
        // Many pointer moves stay within one grid step; they cause no redraw and no callback. The
        // offset starts at (0, 0), so onMove first runs when the drag leaves that step.
        if (nx == dx_ && ny == dy_) return;
        dx_ = nx;
        dy_ = ny;
        if (layer_) layer_->SetTransform(CanvasTransform::Translation(nx, ny));
        if (onMove_) onMove_(nx, ny);
    }
    void OnRelease(DiagramMouseEventArgs&) override {
        // The release position is not read: the last offset given to onMove stands.
        if (Finish() && onComplete_) onComplete_();
    }
    void OnCancel() override {
        if (Finish() && onCancel_) onCancel_();
    }
    void CleanUp() override {
        if (auto canvas = CanvasAlive()) Windows::RemoveProbablyLast(layerId_, *canvas);
        // The preview's own layer goes whole: taking thousands of pieces out of it one by one
        // first would only unindex and invalidate a canvas no one shows any more.
        layer_.reset();
        // Delegates may hold more than elements of the layer, so their disposables still have to
        // run.
        for (const Disposable& d : delegated_) d.Dispose();
        delegated_.clear();
    }

    std::function<void(double, double)> onMove_;
    std::function<void()> onComplete_;
    std::function<void()> onCancel_;
    double x0_, y0_;
    double dx_ = 0, dy_ = 0;
    std::shared_ptr<Canvas> layer_;
    ElementId layerId_;
    std::vector<Disposable> delegated_;
};

}  // namespace

Events::Subscription showSelectionFrame(Canvas& canvas, DiagramView& view, IObservable<DiagramMouseEventArgs*> released,
                                        IObservable<DiagramEventArgs*> cancelled,
                                        std::function<void(const Rect&)> onSelect, double x0, double y0,
                                        std::function<void()> onCancel) {
    auto w = std::make_shared<SelectionFrame>(canvas, view, std::move(released), std::move(cancelled),
                                              std::move(onSelect), x0, y0, std::move(onCancel));
    return w->Start();
}

Events::Subscription moveSelection(const std::vector<Renderable>& renderables, Canvas& canvas, DiagramView& view,
                                   IObservable<DiagramMouseEventArgs*> released,
                                   IObservable<DiagramEventArgs*> cancelled, double x0, double y0,
                                   std::function<void(double, double)> onMove, std::function<void()> onComplete,
                                   std::function<void()> onCancel) {
    auto w = std::make_shared<MovingSelection>(renderables, canvas, view, std::move(released), std::move(cancelled), x0,
                                               y0, std::move(onMove), std::move(onComplete), std::move(onCancel));
    return w->Start();
}

}  // namespace Tarnwell::Diagrams::Controls::Rendering::Renderer
