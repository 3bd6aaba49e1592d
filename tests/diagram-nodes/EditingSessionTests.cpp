// Random editing sessions in a real editor over shapes, arrows and pipes: every step is undone and
// redone at once and the diagram's file must come back the same, and the file read back must
// write the same; at the end everything is undone and redone. A failing session is cut down to
// the shortest sequence of steps that still fails, which the failure prints, also as a case for
// the table of known sessions.
//
// TARNWELL_EDITING_SESSIONS=<sessions>x<steps> (say 20x400) runs longer sessions than CI does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramBuffer.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "support/ConnectorKinds.h"
#include "platform/NumberText.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

namespace Controls = Diagrams::Controls;
using Diagrams::Geometric::Point;

class NoTicker final : public Controls::IScrollTicker {
public:
    void Start(std::chrono::milliseconds, std::function<void()>) override {}
    void Stop() override {}
};

// One step of a session. Its numbers are raw draws: they pick nodes by their place among those of
// the moment, so a step still means something once earlier steps are cut away.
struct Step {
    enum Kind { AddShape, AddArrow, AddPipe, Select, Copy, Cut, Paste, Delete, DragShapes, DragPipe, Undo, Redo };
    Kind kind;
    unsigned a = 0, b = 0;
    double dx = 0, dy = 0;
};

Step Draw(std::mt19937& random) {
    // Weights: shapes and connectors come often enough that most steps have something to act on.
    static const Step::Kind kinds[] = {Step::AddShape,   Step::AddShape,   Step::AddArrow, Step::AddPipe,
                                       Step::AddPipe,    Step::Select,     Step::Select,   Step::Copy,
                                       Step::Cut,        Step::Paste,      Step::Paste,    Step::Delete,
                                       Step::DragShapes, Step::DragShapes, Step::DragPipe, Step::DragPipe,
                                       Step::Undo,       Step::Redo};
    Step s{kinds[std::uniform_int_distribution<std::size_t>(0, std::size(kinds) - 1)(random)]};
    s.a = static_cast<unsigned>(random());
    s.b = static_cast<unsigned>(random());
    // Mostly grid moves, now and then a fraction, as Alt and odd zooms give.
    auto move = [&] {
        double d = std::uniform_int_distribution<int>(-12, 12)(random) * 5.0;
        if (random() % 5 == 0) d += std::uniform_int_distribution<int>(-99, 99)(random) / 100.0;
        return d;
    };
    s.dx = move();
    s.dy = move();
    return s;
}

std::string Num(double v) { return NumberText::ToShortest(v); }

// The steps as a table of cases takes them.
std::string Literal(const std::vector<Step>& steps) {
    static const char* const names[] = {"AddShape", "AddArrow", "AddPipe", "Select",     "Copy", "Cut",
                                        "Paste",    "Delete",   "DragShapes", "DragPipe", "Undo", "Redo"};
    std::string out = "{";
    for (const Step& s : steps) {
        if (out.size() > 1) out += ", ";
        out += std::string("{Step::") + names[s.kind] + ", " + NumberText::ToString(std::int64_t{s.a}) + "u" + ", " +
               NumberText::ToString(std::int64_t{s.b}) + "u" + ", " + Num(s.dx) + ", " + Num(s.dy) + "}";
    }
    return out + "}";
}

// The first line at which two files differ, with its neighbours.
std::string Difference(const std::string& expected, const std::string& actual) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at <= text.size()) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    const auto a = lines(expected), b = lines(actual);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string out;
    const std::size_t from = i > 2 ? i - 2 : 0;
    for (std::size_t k = from; k < a.size() && k < i + 3; ++k) out += "  expected: " + a[k] + "\n";
    for (std::size_t k = from; k < b.size() && k < i + 3; ++k) out += "  actual:   " + b[k] + "\n";
    return out;
}

// A 600 x 400 editor over a graph of the logging chain, at scale 1 with (0, 0) in its corner.
class Session {
public:
    Session() : editor_(Controls::DiagramEditor::Create([] { return std::make_unique<NoTicker>(); })) {
        editor_->setFrameShape(QFrame::NoFrame);
        editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor_->resize(600, 400);
        editor_->show();
        editor_->Diagram().SetGraph(g_);
        editor_->SetTransform({1, {0, 0}});
        editor_->SetVisibleDiagramCenter({300, 200});
        dispatch_ = Controls::DiagramBroadcasting::broadcastWithToolbox(toolbox_, *editor_);
        QEnterEvent e(QPointF(300, 200), QPointF(300, 200), editor_->viewport()->mapToGlobal(QPointF(300, 200)));
        QApplication::sendEvent(editor_->viewport(), &e);
        empty_ = WriteGraph(*g_);
        // The program's one buffer outlives every session: each starts with it empty.
        Graphs::Graph& buffer = *Controls::DiagramBuffer::Instance().Diagram().Graph();
        buffer.Nodes().RemoveGraph(buffer.InternalNodes().ToVector());
        editor_->DiagramCommander().Update();
    }
    ~Session() {
        dispatch_.Reset();
        editor_.reset();
    }

    // Takes the step; what it did, for the trace.
    std::string Take(const Step& s) {
        switch (s.kind) {
            case Step::AddShape: {
                auto shape = ShapeKind().Make("s" + std::to_string(next_++));
                const double x = 20 + (s.a % 105) * 5.0, y = 20 + (s.b % 65) * 5.0;
                shape->SetRectangle({x, y, 40, 30});
                g_->Nodes().Add(shape);
                return "add " + shape->Id() + " at (" + Num(x) + ", " + Num(y) + ")";
            }
            case Step::AddArrow:
            case Step::AddPipe: {
                auto shapes = Shapes();
                if (shapes.size() < 2) return "join: too few shapes";
                Graphs::Node* from = shapes[s.a % shapes.size()];
                Graphs::Node* to = shapes[s.b % shapes.size()];
                if (from == to) to = shapes[(s.b + 1) % shapes.size()];
                const bool pipe = s.kind == Step::AddPipe;
                const std::string id = (pipe ? "pipe" : "arrow") + std::to_string(next_++);
                std::shared_ptr<Nodes::LinkNode> link;
                if (pipe) link = PipeKind().Make(id);
                else link = ArrowKind().Make(id);
                g_->Nodes().Add(link);
                link->SetSourceNode(from);
                link->SetTargetNode(to);
                return id + " " + from->Id() + " > " + to->Id();
            }
            case Step::Select: {
                auto nodes = g_->InternalNodes().ToVector();
                if (nodes.empty()) return "select: nothing";
                Graphs::Node& n = *nodes[s.a % nodes.size()];
                n.SetSelected(!n.IsSelected());
                return (n.IsSelected() ? "select " : "unselect ") + n.Id();
            }
            case Step::Copy: return Command(editor_->DiagramCommander().Copy(), "copy");
            case Step::Cut: return Command(editor_->DiagramCommander().Cut(), "cut");
            case Step::Paste: {
                // Paste brings the buffer's middle to the view's: a view moved away puts the copies
                // elsewhere on the grid.
                const Point c{300 + (s.a % 9) * 5.0 - 20, 200 + (s.b % 9) * 5.0 - 20};
                editor_->SetVisibleDiagramCenter(c);
                std::string done = Command(editor_->DiagramCommander().Paste(), "paste");
                editor_->SetVisibleDiagramCenter({300, 200});
                return done + " about (" + Num(c.X) + ", " + Num(c.Y) + ")";
            }
            case Step::Delete: return Command(editor_->DiagramCommander().Delete(), "delete");
            case Step::DragShapes: {
                auto shapes = Shapes();
                if (shapes.empty()) return "drag: no shape";
                auto* shape = static_cast<Nodes::RectangleNode*>(shapes[s.a % shapes.size()]);
                const auto r = shape->GetRectangle();
                const Point from{r.X + r.Width / 2, r.Y + r.Height / 2};
                Drag(from, {from.X + s.dx, from.Y + s.dy});
                return "drag at " + shape->Id() + " by (" + Num(s.dx) + ", " + Num(s.dy) + ")";
            }
            case Step::DragPipe: {
                std::vector<Nodes::PolygonalNode*> pipes;
                for (const auto& n : g_->InternalNodes().ToVector())
                    if (auto* p = dynamic_cast<Nodes::PolygonalNode*>(n.get()); p && p->HasCurve()) pipes.push_back(p);
                if (pipes.empty()) return "drag a pipe: none";
                Nodes::PolygonalNode& pipe = *pipes[s.a % pipes.size()];
                const auto& path = *pipe.Committed();
                // A visible edge of some length, taken at its middle and moved across.
                std::vector<std::int32_t> edges;
                for (std::int32_t i = 1; i + 2 < path.Count(); ++i)
                    if (std::abs(path.X(i + 1) - path.X(i)) + std::abs(path.Y(i + 1) - path.Y(i)) > 8) edges.push_back(i);
                if (edges.empty()) return "drag " + pipe.Id() + ": no edge";
                const std::int32_t e = edges[s.b % edges.size()];
                const Point from{(path.X(e) + path.X(e + 1)) / 2, (path.Y(e) + path.Y(e + 1)) / 2};
                const bool vertical = std::abs(path.X(e + 1) - path.X(e)) < 1e-6;
                const Point to{from.X + (vertical ? s.dx : 0), from.Y + (vertical ? 0 : s.dy)};
                Drag(from, to);
                return "drag " + pipe.Id() + " edge " + std::to_string(e) + " by (" + Num(to.X - from.X) + ", " +
                       Num(to.Y - from.Y) + ")";
            }
            case Step::Undo:
                if (!chain_.log.CanUndo()) return "undo: nothing";
                chain_.log.Undo();
                return "undo";
            case Step::Redo:
                if (!chain_.log.CanRedo()) return "redo: nothing";
                chain_.log.Redo();
                return "redo";
        }
        return "?";
    }

    // Takes the step, then undoes what it logged and redoes it: the file before the step, and after
    // it, must come back. The fault, or nothing.
    std::optional<std::string> TakeAndCheck(const Step& s, std::string& trace) {
        const std::string before = WriteGraph(*g_);
        const int from = chain_.log.Index();
        const Actions::IAction* oldest = chain_.log.Count() > 0 ? chain_.log.At(0).get() : nullptr;
        trace += "  " + Take(s) + "\n";
        // A log past its limit drops its oldest actions: from then on undo stops short of the start.
        const bool trimmed = from >= 0 && (chain_.log.Count() == 0 || chain_.log.At(0).get() != oldest);
        trimmed_ = trimmed_ || trimmed;
        const std::string after = WriteGraph(*g_);
        // Where the log dropped entries the step's own are no longer told by their places.
        if (s.kind == Step::Undo || s.kind == Step::Redo || trimmed || chain_.log.Index() <= from) {
            // One undo and one redo of whatever is last.
            if (!chain_.log.CanUndo()) return ReadBack(after);
            chain_.log.Undo();
            chain_.log.Redo();
            if (const std::string again = WriteGraph(*g_); again != after)
                return "undo and redo of the last action changed the diagram:\n" + Difference(after, again);
            return ReadBack(after);
        }
        int undone = 0;
        for (; chain_.log.Index() > from && chain_.log.CanUndo(); ++undone) chain_.log.Undo();
        // A step that went into the action before it is undone with that one.
        if (const std::string back = WriteGraph(*g_); chain_.log.Index() == from && back != before)
            return "undoing the step did not give back the diagram before it:\n" + Difference(before, back);
        for (int i = 0; i < undone; ++i) chain_.log.Redo();
        if (const std::string redone = WriteGraph(*g_); redone != after)
            return "redoing the step did not give back the diagram after it:\n" + Difference(after, redone);
        return ReadBack(after);
    }

    // Undo of everything gives the empty diagram (unless the log dropped its oldest actions),
    // redo of everything the last one; and the file read back into another graph writes the same.
    std::optional<std::string> CheckEnd() {
        const std::string last = WriteGraph(*g_);
        int undone = 0;
        for (; chain_.log.CanUndo(); ++undone) chain_.log.Undo();
        if (const std::string empty = WriteGraph(*g_); !trimmed_ && empty != empty_)
            return "undoing everything left:\n" + Difference(empty_, empty);
        for (int i = 0; i < undone; ++i) chain_.log.Redo();
        if (const std::string redone = WriteGraph(*g_); redone != last)
            return "redoing everything gave:\n" + Difference(last, redone);
        return ReadBack(last);
    }

private:
    // The file read back into another graph writes the same.
    static std::optional<std::string> ReadBack(const std::string& last) {
        // As a project opens: into a graph of a log of its own, with recording suspended.
        LogChain other;
        auto read = other.Graph("g");
        other.log.SuspendLogging();
        ReadGraph(*read, last);
        other.log.ResumeLogging();
        // The graph's own empty text is read as its default name: only its contents are compared.
        const auto contents = [](const std::string& file) { return file.substr(file.find('\n')); };
        if (const std::string again = contents(WriteGraph(*read)); again != contents(last))
            return "the file read back writes:\n" + Difference(contents(last), again);
        return std::nullopt;
    }
    std::vector<Graphs::Node*> Shapes() const {
        std::vector<Graphs::Node*> out;
        for (const auto& n : g_->InternalNodes().ToVector())
            if (dynamic_cast<ShapeBox*>(n.get())) out.push_back(n.get());
        return out;
    }
    static std::string Command(Controls::DiagramCommand& c, const char* name) {
        if (!c.CanExecute()) return std::string(name) + ": disabled";
        c.Execute();
        return name;
    }
    void Mouse(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const Point v = editor_->Transform().Apply(p);
        const QPointF at(v.X - editor_->HorizontalOffset(), v.Y - editor_->VerticalOffset());
        QMouseEvent e(type, at, editor_->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(editor_->viewport(), &e);
    }
    void Drag(Point from, Point to) {
        Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, {(from.X + to.X) / 2, (from.Y + to.Y) / 2}, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    LogChain chain_;
    std::shared_ptr<Graphs::LoggingGraph> g_ = chain_.Graph();
    std::unique_ptr<Controls::DiagramEditor> editor_;
    Controls::DiagramToolbox toolbox_;
    Events::Subscription dispatch_;
    std::string empty_;
    bool trimmed_ = false;
    int next_ = 0;
};

// Replays the steps on a fresh session: the trace up to the first fault and the fault, or nothing.
std::optional<std::string> Replay(const std::vector<Step>& steps, std::string* trace = nullptr) {
    Session session;
    std::string taken;
    std::optional<std::string> fault;
    for (const Step& s : steps)
        if ((fault = session.TakeAndCheck(s, taken))) break;
    if (!fault) fault = session.CheckEnd();
    if (trace) *trace = taken;
    return fault;
}

// Drops runs of steps, then single steps, while the rest still fails.
std::vector<Step> Minimise(std::vector<Step> steps) {
    for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);; chunk = std::max<std::size_t>(chunk / 2, 1)) {
        bool dropped = false;
        for (std::size_t at = 0; at < steps.size();) {
            std::vector<Step> shorter(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
            shorter.insert(shorter.end(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(at + chunk, steps.size())),
                           steps.end());
            if (Replay(shorter)) {
                steps = std::move(shorter);
                dropped = true;
            } else {
                at += chunk;
            }
        }
        if (chunk == 1 && !dropped) return steps;
    }
}

// Runs a seeded session; on a fault, reports the shortest failing sequence found from it.
void RunSession(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) steps.push_back(Draw(random));
    if (!Replay(steps)) return;
    const std::vector<Step> shortest = Minimise(steps);
    std::string trace;
    const std::optional<std::string> fault = Replay(shortest, &trace);
    ADD_FAILURE() << "seed " << seed << ", " << shortest.size() << " of " << count << " steps:\n"
                  << trace << (fault ? *fault : std::string("(the shortest sequence passed)")) << "as steps: "
                  << Literal(shortest);
}

std::pair<int, int> SessionSize() {
    if (const char* size = std::getenv("TARNWELL_EDITING_SESSIONS")) {
        int sessions = 0, steps = 0;
        const std::string text(size);
        const std::size_t x = text.find('x');
        if (x != std::string::npos) {
            sessions = std::atoi(text.substr(0, x).c_str());
            steps = std::atoi(text.substr(x + 1).c_str());
        }
        if (sessions > 0 && steps > 0) return {sessions, steps};
    }
    return {5, 200};
}

// Sessions that broke, each cut down from a random one.
TEST(EditingSession, KnownSessionsUndoAndRedoExactly) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // The redone pipe lost its handle, placed in place once the pipe was joined.
        {"a pipe joining two shapes",
         {{Step::AddShape, 16, 40}, {Step::AddShape, 50, 26}, {Step::AddPipe, 0, 1}}},
        // The redo routed the redone path again, and its handle crept by an ulp.
        {"a shape dragged with its pipe",
         {{Step::AddShape, 78, 44},
          {Step::AddShape, 19, 63},
          {Step::DragShapes, 0, 0, -15, -60},
          {Step::DragShapes, 0, 0, -45, 55},
          {Step::AddShape, 99, 24},
          {Step::AddShape, 88, 21},
          {Step::AddPipe, 0, 2},
          {Step::DragShapes, 0, 0, -40, -50}}},
        // The undone drag routed the pasted path again: a stretch of 240 became 241.25.
        {"a pasted pipe dragged",
         {{Step::AddShape, 1801189930u, 1152936666u, -60, 5},
          {Step::AddShape, 879820150u, 2072909727u, 0, -15.04},
          {Step::AddShape, 1978392040u, 3431688098u, 35, 50},
          {Step::DragShapes, 3614771799u, 631994005u, 35.28, -55.28},
          {Step::Cut, 3491076321u, 2036822485u, -10, 10},
          {Step::DragShapes, 178554675u, 3527145719u, 30, -0.64},
          {Step::AddPipe, 2337629812u, 2469016027u, -10, -60},
          {Step::DragShapes, 3680682274u, 2096364639u, -59.94, 5},
          {Step::DragPipe, 4228248112u, 3904908953u, 15, 15},
          {Step::Undo},
          {Step::Copy},
          {Step::AddShape, 1988083673u, 1209178540u, -15, 5.64},
          {Step::AddShape, 2742237937u, 1553131663u, 45, 15},
          {Step::Paste, 577975723u, 924311045u, -19.82, -25.92},
          {Step::DragShapes, 130735665u, 918461930u, 20, -55}}},
    };
    for (const Case& c : cases) {
        std::string trace;
        const std::optional<std::string> fault = Replay(c.steps, &trace);
        EXPECT_FALSE(fault) << c.what << ":\n" << trace << fault.value_or("");
    }
}

TEST(EditingSession, EveryStepUndoesAndRedoesToTheSameDiagram) {
    const auto [sessions, steps] = SessionSize();
    for (int seed = 1; seed <= sessions; ++seed) {
        RunSession(static_cast<unsigned>(seed), steps);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
