#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

class IDiagramPanel;

// The clock of the edge auto-scroll: calls tick every period on the user interface thread
// until stopped or destroyed. The editor's is a platform timer; tests drive their own.
class IScrollTicker {
public:
    virtual ~IScrollTicker() = default;
    virtual void Start(std::chrono::milliseconds period, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
};
using ScrollTickerFactory = std::function<std::unique_ptr<IScrollTicker>()>;

// One episode of scrolling towards an edge: a step right away and one every 150 ms while it is
// alive, each moving the view by 2 × (DX, DY) pixels whatever the zoom. Stopping it ends the
// steps and asks once for the view to be aligned. Everything runs on the user interface thread;
// its clock goes with it.
class DiagramExpander : public std::enable_shared_from_this<DiagramExpander> {
public:
    static constexpr std::chrono::milliseconds Period{150};

    DiagramExpander(IDiagramPanel& panel, double dx, double dy, std::unique_ptr<IScrollTicker> ticker);
    virtual ~DiagramExpander() = default;
    DiagramExpander(const DiagramExpander&) = delete;
    DiagramExpander& operator=(const DiagramExpander&) = delete;

    double DX() const { return dx_; }
    double DY() const { return dy_; }
    void SetDX(double dx) { dx_ = dx; }
    void SetDY(double dy) { dy_ = dy; }
    bool IsAlive() const { return alive_; }

    // Posts the first step and starts the clock.
    void Run();
    // One step: the visible centre moves by 2 × (DX, DY) / scale diagram units.
    void Expand();
    // No further steps; posts one AlignVisibleDiagram. A second call does nothing.
    void Stop();

protected:
    // Called after every step; does nothing here.
    virtual void OnExpanded() {}

private:
    IDiagramPanel& panel_;
    double dx_;
    double dy_;
    bool alive_ = true;
    std::unique_ptr<IScrollTicker> ticker_;
};

// The edge auto-scroll of one panel: while the left button is held after a press in the view
// (whatever the press started), a pointer within 15 pixels of an edge of the viewport scrolls
// towards that edge until it leaves the band, leaves the view or the button is released.
namespace DiagramExpanding {

inline constexpr double EdgeBand = 15;

// The direction of one axis for a position inside the viewport of that size: -15 near the
// start, +15 near the end (the start wins when both hold), 0 elsewhere and outside.
double Zone(double position, double size);

[[nodiscard]] Events::Subscription start(IDiagramPanel& panel, ScrollTickerFactory ticker);

}  // namespace DiagramExpanding

}  // namespace Tarnwell::Diagrams::Controls
