#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <limits>

namespace Tarnwell::Diagrams::Controls::Testing {

// The entry is written before the base class runs, so anything recorded during the base call comes
// after it. The other two overrides keep the same order.
void BracketGraph::BeginOperation(const std::string& message, bool append) {
    brackets.push_back("Begin " + message);
    Graph::BeginOperation(message, append);
}
void BracketGraph::EndOperation(bool prepend) {
    brackets.push_back(prepend ? "End prepend" : "End");
    Graph::EndOperation(prepend);
}
void BracketGraph::CancelOperation() {
    brackets.push_back("Cancel");
    Graph::CancelOperation();
}

// Stop comes first to keep the running count right. The entry in made is set to null rather than
// erased, so the size of made still tells how many tickers were ever created.
ManualTicker::~ManualTicker() {
    Stop();
    std::replace(owner_.made.begin(), owner_.made.end(), this, static_cast<ManualTicker*>(nullptr));
}

// Starting again replaces the period and the callback but counts the ticker as running only once.
void ManualTicker::Start(std::chrono::milliseconds p, std::function<void()> tick) {
    period = p;
    tick_ = std::move(tick);
    if (!started_) ++owner_.running;
    started_ = true;
}

// May be called repeatedly, as the destructor does after an explicit stop: the count drops only if
// the ticker was started.
void ManualTicker::Stop() {
    tick_ = nullptr;
    if (started_) --owner_.running;
    started_ = false;
}

// The caller owns the ticker and made keeps a plain pointer to it. The lambda and each ticker
// refer back to this object, so it must outlive them.
ScrollTickerFactory Tickers::Factory() {
    return [this] {
        auto t = std::make_unique<ManualTicker>(*this);
        made.push_back(t.get());
        return t;
    };
}

void Tickers::Tick() const {
    for (ManualTicker* t : std::vector<ManualTicker*>(made))
        if (t != nullptr) t->Tick();
}

// Without a frame or scroll bars the viewport is the full 600 x 400, which the tests near the
// edges count on.
EditorHarness::EditorHarness() : editor(DiagramEditor::Create(tickers.Factory())) {
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->resize(600, 400);
    editor->show();
    (void)QTest::qWaitForWindowExposed(editor.get());
}

// Destroys the editor before any member goes, so that a ticker it still owns can sign off from a
// living Tickers object.
EditorHarness::~EditorHarness() { editor.reset(); }

// Applies the zoom first and then takes off the scroll offset. At scale 2 with offset (100, 50),
// the point (200, 125) becomes (400, 250) and then (300, 200).
QPointF EditorHarness::At(Point p) const {
    Point v = editor->Transform().Apply(p);
    return {v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset()};
}

void EditorHarness::MouseAt(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers mods) {
    QWidget* viewport = editor->viewport();
    QMouseEvent e(type, at, viewport->mapToGlobal(at), button, buttons, mods);
    QApplication::sendEvent(viewport, &e);
}

void EditorHarness::Press(Point p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    MouseAt(QEvent::MouseButtonPress, At(p), button, button, mods);
}

void EditorHarness::Move(Point p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    MouseAt(QEvent::MouseMove, At(p), Qt::NoButton, buttons, mods);
}

void EditorHarness::Release(Point p, Qt::MouseButton button, Qt::MouseButtons still) {
    MouseAt(QEvent::MouseButtonRelease, At(p), button, still);
}

// Keys go to the editor itself, while mouse, enter and leave events go to its viewport.
void EditorHarness::Key(Qt::Key key, bool down) {
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &e);
}

void EditorHarness::Enter() {
    QEnterEvent e(QPointF(300, 200), QPointF(300, 200), editor->viewport()->mapToGlobal(QPointF(300, 200)));
    QApplication::sendEvent(editor->viewport(), &e);
}

void EditorHarness::Leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(editor->viewport(), &e);
}

// Asks for a square reaching 1e12 each way, so that position does not matter, and drops elements
// without a primitive. The pointers come from the canvas, so use them before it changes.
std::vector<const Rendering::CanvasElement*> Primitives(const Rendering::Canvas& canvas) {
    constexpr double big = 1e12;
    std::vector<const Rendering::CanvasElement*> all, out;
    canvas.ElementsIn({-big, -big, 2 * big, 2 * big}, all);
    for (const Rendering::CanvasElement* e : all)
        if (e->Primitive() != nullptr) out.push_back(e);
    return out;
}

}  // namespace Tarnwell::Diagrams::Controls::Testing
