#pragma once
#include <QEvent>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/editor/DiagramExpander.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"
#include "Tarnwell.Diagrams/operations/LogChain.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "model/actions/ActionLogger.h"

// An offscreen editor driven by explicit platform events, a project's logging chain, a clock
// the test ticks by hand and a graph that records its operation brackets.
namespace Tarnwell::Diagrams::Controls::Testing {

using Diagrams::Testing::LogChain;

// A graph that notes its operation brackets ("Begin Moving", "End", "End prepend", "Cancel").
class BracketGraph final : public Graphs::Graph {
public:
    using Graph::Graph;
    using Graph::BeginOperation;
    using Graph::EndOperation;
    void BeginOperation(const std::string& message, bool append) override;
    void EndOperation(bool prepend) override;
    void CancelOperation() override;
    Trace brackets;
};

struct Tickers;

// A clock ticked by the test; it leaves its owner's list when it goes.
class ManualTicker final : public IScrollTicker {
public:
    explicit ManualTicker(Tickers& owner) : owner_(owner) {}
    ~ManualTicker() override;
    void Start(std::chrono::milliseconds period, std::function<void()> tick) override;
    void Stop() override;
    void Tick() const {
        if (tick_) tick_();
    }
    std::chrono::milliseconds period{0};

private:
    Tickers& owner_;
    bool started_ = false;
    std::function<void()> tick_;
};

// The tickers an editor made (null once destroyed), and how many of them are running.
struct Tickers {
    std::vector<ManualTicker*> made;
    int running = 0;
    ScrollTickerFactory Factory();
    // Ticks every ticker still alive.
    void Tick() const;
};

// A shown 600 x 400 editor without scroll bars.
struct EditorHarness {
    EditorHarness();
    ~EditorHarness();

    // The viewport pixel of a diagram point.
    QPointF At(Point p) const;
    void Press(Point p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Move(Point p, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Release(Point p, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons still = Qt::NoButton);
    void MouseAt(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Key(Qt::Key key, bool down);
    void Enter();
    void Leave();
    Rendering::Canvas& Basic() const { return editor->DiagramContent().BasicContent(); }

    Tickers tickers;
    std::unique_ptr<DiagramEditor> editor;
};

// The primitives of a canvas in drawing order, child canvases left out.
std::vector<const Rendering::CanvasElement*> Primitives(const Rendering::Canvas& canvas);

}  // namespace Tarnwell::Diagrams::Controls::Testing
