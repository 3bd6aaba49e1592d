/*
 * Scrolls a panel's visible diagram while a left-button drag holds the pointer near a viewport
 * edge. A left press makes Expanding listen to the pointer, and each move is turned by Zone into a
 * direction that starts, redirects or stops a DiagramExpander. That object shifts the view's
 * centre on every tick of its clock, so the scrolling goes on while the pointer rests in the band.
 * Release, exit and disposal all end the gesture through EndTracking.
 */
#include "Tarnwell.Diagrams.Controls/editor/DiagramExpander.h"

#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramManager.h"

namespace Tarnwell::Diagrams::Controls {

DiagramExpander::DiagramExpander(IDiagramPanel& panel, double dx, double dy, std::unique_ptr<IScrollTicker> ticker)
    : panel_(panel), dx_(dx), dy_(dy), ticker_(std::move(ticker)) {}

void DiagramExpander::Run() {
    // A posted step runs even when the episode has ended by then, as long as the panel lives.
    panel_.Post([self = shared_from_this()] { self->Expand(); });
    // The expander owns the ticker and the ticker keeps this callback, so a strong reference here
    // would keep both alive for good.
    std::weak_ptr<DiagramExpander> weak = weak_from_this();
    ticker_->Start(Period, [weak] {
        if (auto self = weak.lock(); self && self->alive_) self->Expand();
    });
}

// Dividing by the scale turns pixels into diagram units: with dx 15 and scale 2 the centre moves
// 15 units, which is 30 pixels on screen.
void DiagramExpander::Expand() {
    double s = panel_.Transform().Scale;
    Geometric::Point c = panel_.VisibleDiagramCenter();
    panel_.SetVisibleDiagramCenter({c.X + 2 * dx_ / s, c.Y + 2 * dy_ / s});
    OnExpanded();
}

void DiagramExpander::Stop() {
    if (!alive_) return;
    alive_ = false;
    ticker_->Stop();
    // The posted call takes the panel and not this, because StopExpander drops its reference right
    // after Stop and the expander may be gone when the call runs.
    IDiagramPanel* panel = &panel_;
    panel_.Post([panel] { panel->AlignVisibleDiagram(); });
}

namespace DiagramExpanding {

namespace {

class Expanding {
public:
    Expanding(IDiagramPanel& panel, ScrollTickerFactory ticker) : panel_(panel), ticker_(std::move(ticker)) {}

    void Start(std::weak_ptr<Expanding> weak) {
        pressed_ = panel_.DiagramView().PointerPressed().Subscribe([weak](DiagramMouseEventArgs& e) {
            if (auto self = weak.lock(); self && DiagramManager::IsLeftPress(e)) self->Track(weak);
        });
    }

    void Dispose() {
        pressed_.Reset();
        EndTracking();
    }

private:
    // Follows one gesture: moves (consumed or not) until the pointer leaves the view or the
    // left button comes up.
    void Track(const std::weak_ptr<Expanding>& weak) {
        DiagramView& view = panel_.DiagramView();
        moved_ = view.PointerMoved().Subscribe(
            [weak](DiagramMouseEventArgs& e) {
                if (auto self = weak.lock()) self->Moved(e);
            },
            true);
        exited_ = view.PointerExited().Subscribe(
            [weak](DiagramEventArgs&) {
                if (auto self = weak.lock()) self->EndTracking();
            },
            true);
        released_ = view.PointerReleased().Subscribe(
            [weak](DiagramMouseEventArgs& e) {
                if (auto self = weak.lock(); self && e.ChangedButton() == MouseButton::Left) self->EndTracking();
            },
            true);
    }

    void EndTracking() {
        moved_.Reset();
        exited_.Reset();
        released_.Reset();
        StopExpander();
    }

    void Moved(DiagramMouseEventArgs& e) {
        Geometric::Point p = e.ViewPosition();
        double dx = Zone(p.X - panel_.HorizontalOffset(), panel_.ViewportWidth());
        double dy = Zone(p.Y - panel_.VerticalOffset(), panel_.ViewportHeight());
        if (dx != 0 || dy != 0) StartExpander(dx, dy);
        else StopExpander();
    }

    void StartExpander(double dx, double dy) {
        // A running expander only gets the new direction; a new one for each move would add an
        // immediate step and restart the clock every time.
        if (expander_) {
            expander_->SetDX(dx);
            expander_->SetDY(dy);
            return;
        }
        expander_ = std::make_shared<DiagramExpander>(panel_, dx, dy, ticker_());
        expander_->Run();
    }

    void StopExpander() {
        if (!expander_) return;
        // Emptying expander_ first lets the next move into a band build a new expander, since a
        // stopped one never becomes alive again.
        std::shared_ptr<DiagramExpander> stopping = std::move(expander_);
        stopping->Stop();
    }

    IDiagramPanel& panel_;
    ScrollTickerFactory ticker_;
    std::shared_ptr<DiagramExpander> expander_;
    Events::Subscription pressed_, moved_, exited_, released_;
};

}  // namespace

// For a size of 800, position 15 gives -15, 16 gives 0, 785 gives 15 and 801 gives 0.
double Zone(double position, double size) {
    if (position < 0 || position > size) return 0;
    if (position <= EdgeBand) return -EdgeBand;
    if (position >= size - EdgeBand) return EdgeBand;
    return 0;
}

Events::Subscription start(IDiagramPanel& panel, ScrollTickerFactory ticker) {
    auto expanding = std::make_shared<Expanding>(panel, std::move(ticker));
    expanding->Start(expanding);
    std::shared_ptr<const char> anchor(expanding, reinterpret_cast<const char*>(expanding.get()));
    // This closure holds the lasting strong reference to the Expanding; its event handlers hold
    // weak ones.
    return Events::Subscription(anchor, [expanding] { expanding->Dispose(); });
}

}  // namespace DiagramExpanding

}  // namespace Tarnwell::Diagrams::Controls
