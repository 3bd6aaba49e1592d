/*
 * Checks the boxes shown over a window: their button events, focus, placement, size and captions.
 * Tests about layout put a control into the popup of a Host window of a chosen size, then map the
 * control's parts into the coordinates of the window's central widget or of a scroll area's
 * viewport to see whether they fit. Scrollbar ranges tell whether any content is cut off. Tests
 * about captions and choices build the controls without a window. Where Russian texts are wanted,
 * the translation is put in place before the control is built.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "support/Russian.h"
#include "user-interface/Overlays.h"
#include "user-interface/SelectParameterControl.h"

namespace Tarnwell::UI::Testing {
namespace {

using Utils::OverlayPopup;
using Projects::ProjectMethod;
using Projects::ProjectRandomness;

// The handler keeps a reference to n, so the counter must still exist whenever the event is
// raised.
int Count(Events::Multicast<Events::EventArgs>& e, int& n) {
    e += Events::Handler<Events::EventArgs>([&n](Events::EventArgs&) { ++n; });
    return 0;
}

// A window with a popup over its central widget.
struct Host {
    // setCentralWidget makes the window the owner of central, so the raw pointer needs no delete
    // here.
    QMainWindow window;
    QWidget* central = new QWidget;
    OverlayPopup* popup = new OverlayPopup(central);
    explicit Host(QSize size = {1000, 800}) {
        window.setCentralWidget(central);
        window.resize(size);
        window.show();
    }
    // Can be called again while the popup is open: the new control then takes the place of the one
    // shown.
    void Show(QWidget* overlay) {
        popup->SetChild(overlay);
        popup->SetOpen(true);
    }
};

TEST(OverlayTest, EachButtonRaisesItsEventOnceAndKeysDoNothing) {
    Host host;
    auto* prompt = new Utils::TextPromptControl(QStringLiteral("Name"));
    int ok = 0, cancel = 0;
    Count(prompt->OKClick(), ok);
    Count(prompt->CancelClick(), cancel);
    host.Show(prompt);
    // Inside a QDialog, an autoDefault button is pressed by Enter; here the flag has to be off.
    EXPECT_FALSE(prompt->OKButton()->autoDefault());
    QTest::keyClick(prompt->AnswerBox(), Qt::Key_Return);
    QTest::keyClick(prompt->AnswerBox(), Qt::Key_Enter);
    QTest::keyClick(prompt->AnswerBox(), Qt::Key_Escape);
    // The sum is 0 only if neither event was raised, and the popup must also have survived Escape.
    EXPECT_EQ(ok + cancel, 0);
    EXPECT_TRUE(host.popup->IsOpen());
    QTest::mouseClick(prompt->OKButton(), Qt::LeftButton);
    QTest::mouseClick(prompt->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 1);

    auto* question = new Utils::YesNoControl(QStringLiteral("Sure?"));
    int yes = 0, no = 0;
    Count(question->YesClick(), yes);
    Count(question->NoClick(), no);
    host.Show(question);
    // Return goes straight to the Yes button, so even a button that receives the key itself must
    // not react.
    QTest::keyClick(question->YesButton(), Qt::Key_Return);
    QTest::keyClick(question, Qt::Key_Escape);
    EXPECT_EQ(yes + no, 0);
    QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
}

TEST(OverlayTest, APromptOpensWithItsTextSelectedAndFocused) {
    Host host;
    host.window.activateWindow();
    // The empty text is the edge case: there is nothing to select, but the box must still take the
    // focus.
    for (QString text : {QStringLiteral("Diagram 1"), QString()}) {
        auto* prompt = new Utils::TextPromptControl(QStringLiteral("Name"));
        prompt->AnswerBox()->setText(text);
        host.Show(prompt);
        EXPECT_EQ(prompt->AnswerBox()->selectedText(), text);
        // The window is asked for its own focus widget, which Qt remembers even if the desktop
        // never makes the window active.
        EXPECT_EQ(host.window.focusWidget(), prompt->AnswerBox());
        host.popup->Close();
    }
}

TEST(OverlayTest, ThePopupIsCentredAndFollowsResizes) {
    Host host;
    auto* msg = new Utils::MessageControl(QStringLiteral("Saved."));
    msg->InitBackground(&host.window);
    host.Show(msg);
    QRect r = host.popup->geometry();
    // The tolerance absorbs integer rounding. A popup 301 wide in a parent 1000 wide starts at 349
    // and ends at 649, so its centre is 499, while half the parent is 500.
    EXPECT_NEAR(r.center().x(), host.central->width() / 2, 2);
    EXPECT_NEAR(r.center().y(), host.central->height() / 2, 2);
    host.window.resize(700, 500);
    // Lets pending layout and resize work finish before the popup is measured again.
    QCoreApplication::processEvents();
    r = host.popup->geometry();
    EXPECT_NEAR(r.center().x(), host.central->width() / 2, 2);
    // InitBackground has to give the box the window's own background colour and have it painted;
    // otherwise what lies beneath could show through.
    EXPECT_TRUE(msg->autoFillBackground());
    EXPECT_EQ(msg->palette().color(QPalette::Window), host.window.palette().color(QPalette::Window));
    int closed = 0;
    Count(host.popup->Closed(), closed);
    host.popup->Close();
    // Closing a popup that is already closed must not raise Closed a second time.
    host.popup->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(host.popup->isVisible());
}

// Whether the whole of a scrolled part's content shows without scrolling.
bool ShowsAll(QScrollArea* scroll) {
    // Qt sets a scrollbar's maximum to the part of the content that does not fit in the viewport,
    // so 0 in both directions means nothing is cut off.
    return scroll->verticalScrollBar()->maximum() == 0 && scroll->horizontalScrollBar()->maximum() == 0;
}

// w must be a descendant of area, since mapTo only converts to the coordinates of a parent widget.
// Touching the edge still counts as inside.
bool Inside(QWidget* area, QWidget* w) {
    return area->rect().contains(QRect(w->mapTo(area, QPoint(0, 0)), w->size()));
}

TEST(OverlayTest, ScrolledOverlaysShowTheirContentButNeverHideTheirButtons) {
    QString longText;
    for (int i = 0; i < 300; ++i) longText += QStringLiteral("A very long line of a simulation error report %1\n").arg(i);
    {
        Host big({1500, 950});
        auto* large = new Utils::LargeMessageControl(longText);
        big.Show(large);
        // Built without the second argument, a large message has a fixed scrolled part of 800 by
        // 600 when the window has room, however long the text.
        EXPECT_EQ(large->Scroller()->size(), QSize(800, 600));
        EXPECT_GT(large->Scroller()->verticalScrollBar()->maximum(), 0);
        auto* specs = new Utils::SelectParameterControl;
        big.Show(specs);
        EXPECT_TRUE(ShowsAll(specs->Scroller()));
        EXPECT_GE(specs->Scroller()->width(), 500);
        EXPECT_GT(specs->Scroller()->height(), 300);
    }
    // A window smaller than the overlay: the scrolled part shrinks, the buttons stay inside.
    Host small({480, 300});
    auto* large = new Utils::LargeMessageControl(longText);
    small.Show(large);
    // The button's corner is converted to central's coordinates, so the whole button, not just its
    // corner, can be tested against the window area.
    QPoint ok = large->OKButton()->mapTo(small.central, QPoint(0, 0));
    EXPECT_TRUE(small.central->rect().contains(QRect(ok, large->OKButton()->size())));
    auto* specs = new Utils::SelectParameterControl;
    small.Show(specs);
    QPoint cancel = specs->CancelButton()->mapTo(small.central, QPoint(0, 0));
    EXPECT_TRUE(small.central->rect().contains(QRect(cancel, specs->CancelButton()->size())))
        << cancel.x() << "," << cancel.y() << " popup " << small.popup->width() << "x" << small.popup->height() << " scroll "
        << specs->Scroller()->width() << "x" << specs->Scroller()->height() << " central " << small.central->width() << "x"
        << small.central->height() << " hint " << specs->sizeHint().width() << "x" << specs->sizeHint().height();
    // In the large window this height was above 300; here it has to give way so that the buttons
    // keep their place.
    EXPECT_LT(specs->Scroller()->height(), 300);
    // A short message with a very long line wraps inside the window.
    auto* message = new Utils::MessageControl(QStringLiteral("Cannot open ") + QString(400, QLatin1Char('x')));
    small.Show(message);
    QPoint ok2 = message->OKButton()->mapTo(small.central, QPoint(0, 0));
    EXPECT_TRUE(small.central->rect().contains(QRect(ok2, message->OKButton()->size())));
    // A new control is needed, as the message has taken the place of the earlier one in the popup.
    // It starts out cut off, which gives the resize below something to undo.
    small.Show(specs = new Utils::SelectParameterControl);
    EXPECT_FALSE(ShowsAll(specs->Scroller()));
    // Growing the window shows all of it again.
    small.window.resize(1500, 950);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShowsAll(specs->Scroller()));
}

// A run's failure is a box the size of its text: a short one is small, a long one is as large
// as a large message and scrolls.
TEST(OverlayTest, AFittedLargeMessageTakesTheSizeOfItsText) {
    Host big({1500, 950});
    // Passing true makes the box fit its text. Its scrolled part must stay below the fixed 800 by
    // 600, yet be as wide as its content asks for, so that one short line needs no scrollbar.
    auto* brief = new Utils::LargeMessageControl(QStringLiteral("The array is too large: 3000000000 elements."), true);
    big.Show(brief);
    EXPECT_LT(brief->Scroller()->width(), 800);
    EXPECT_LT(brief->Scroller()->height(), 200);
    EXPECT_GE(brief->Scroller()->width(), brief->Scroller()->widget()->sizeHint().width());
    EXPECT_EQ(brief->Scroller()->verticalScrollBar()->maximum(), 0);
    QString longText;
    for (int i = 0; i < 300; ++i) longText += QStringLiteral("A very long line of a simulation error report %1\n").arg(i);
    auto* full = new Utils::LargeMessageControl(longText, true);
    big.Show(full);
    // Fitting has an upper limit: 300 lines ask for more than 600 pixels of height, so the box
    // stops there and scrolls.
    EXPECT_EQ(full->Scroller()->height(), 600);
    EXPECT_GT(full->Scroller()->verticalScrollBar()->maximum(), 0);
}

// The settings dialog shows every one of its fields at the program's usual size and at the
// smallest it allows, in both languages.
TEST(OverlayTest, TheSettingsDialogFitsItsContentAtBothWindowSizes) {
    for (bool russian : {false, true}) {
        // The translation lasts as long as ru does. It is loaded before the dialogs of this pass
        // are built and dropped at its end; in the first pass ru stays empty and the texts are
        // English.
        std::optional<Russian> ru;
        if (russian) ru.emplace();
        for (QSize size : {QSize(1280, 800), QSize(800, 600)}) {
            Host host(size);
            auto* specs = new Utils::SelectParameterControl;
            host.Show(specs);
            // Names the failing combination in the output, for example "800x600 ru".
            const QString at = QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height()).arg(russian ? " ru" : "");
            EXPECT_TRUE(ShowsAll(specs->Scroller())) << at.toStdString();
            QWidget* view = specs->Scroller()->viewport();
            // The search goes through nested children too. Hidden ones are skipped, because their
            // position says nothing about what the user sees.
            for (QWidget* field : specs->Scroller()->widget()->findChildren<QWidget*>()) {
                if (!field->isVisible()) continue;
                EXPECT_TRUE(Inside(view, field)) << at.toStdString();
            }
            // The buttons sit outside the scrolled part, so they are measured against the window's
            // central widget and not against the viewport.
            for (QWidget* button : {static_cast<QWidget*>(specs->OKButton()), static_cast<QWidget*>(specs->CancelButton())})
                EXPECT_TRUE(Inside(host.central, button)) << at.toStdString();
            // Not much bigger than what it holds.
            EXPECT_LE(specs->Scroller()->height(), specs->Scroller()->widget()->sizeHint().height() + 4);
        }
    }
}

// A message's text keeps clear of the frame on every side.
TEST(OverlayTest, AMessageKeepsAMarginBetweenItsTextAndTheFrame) {
    Host host({800, 600});
    // One text is short, while the other has 300 letters in a row and must wrap, so the margin is
    // tested with a small box and with one pressed for width.
    for (QString text : {QStringLiteral("Saved."), QStringLiteral("Cannot open ") + QString(300, QLatin1Char('x'))}) {
        auto* message = new Utils::MessageControl(text);
        host.Show(message);
        QLabel* label = message->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        // contentsRect leaves out the frame, so the differences below are the gaps between frame
        // and text. With inner.left() at 1 and the text starting at 11, the gap is 10, which
        // passes the minimum of 8.
        const QRect inner = message->contentsRect();
        const QRect textRect(label->mapTo(message, label->contentsRect().topLeft()), label->contentsRect().size());
        EXPECT_GE(textRect.left() - inner.left(), 8);
        EXPECT_GE(inner.right() - textRect.right(), 8);
        EXPECT_GE(textRect.top() - inner.top(), 8);
        EXPECT_TRUE(Inside(host.central, message->OKButton()));
    }
}

// Collects label and button captions from the whole widget tree, radio buttons included. Empty
// labels are dropped, and text typed into edit fields is not collected.
std::vector<QString> Texts(QWidget& w) {
    std::vector<QString> out;
    for (QObject* o : w.findChildren<QObject*>()) {
        if (auto* l = qobject_cast<QLabel*>(o); l && !l->text().isEmpty()) out.push_back(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(o)) out.push_back(b->text());
    }
    return out;
}

TEST(SelectParameterControlTest, ShowsTheTextsAndChoicesOfTheSimulationSettings) {
    Utils::SelectParameterControl c;
    std::vector<QString> expected = {"Initial Conditions", "starttime = ", "stoptime = ", "dt = ", "Integration Method",
                                     "Euler's Method", "2nd Order Runge-Kutta", "4th Order Runge-Kutta",
                                     "Random Number Generator", "Strong Pseudo-Randomness", "Simple Pseudo-Randomness",
                                     "Simple with Seed", "Monte-Carlo Simulation", "Runs", "OK", "Cancel"};
    std::vector<QString> texts = Texts(c);
    // Each caption is looked up by exact match, trailing spaces included; order and additional
    // texts do not matter.
    for (const QString& e : expected) EXPECT_NE(std::find(texts.begin(), texts.end(), e), texts.end()) << e.toStdString();
    EXPECT_EQ(c.Method(), ProjectMethod::RungeKutta4);
    EXPECT_EQ(c.Randomness(), ProjectRandomness::Simple);
    // The seed matters only for the generator that takes one, so its box starts disabled along
    // with the default, Simple.
    EXPECT_FALSE(c.SeedBox()->isEnabled());

    struct Case {
        int value;
        ProjectMethod method;
        ProjectRandomness randomness;
        bool seed;
    };
    // One number is cast to both enums. Value 1 gives RungeKutta2 and SimpleWithSeed and enables
    // the seed box. Values outside the range, 7 and -1, fall back to RungeKutta4 and Strong; for
    // the generator that differs from the initial choice, Simple.
    const Case cases[] = {{0, ProjectMethod::Euler, ProjectRandomness::Simple, false},
                          {1, ProjectMethod::RungeKutta2, ProjectRandomness::SimpleWithSeed, true},
                          {2, ProjectMethod::RungeKutta4, ProjectRandomness::Strong, false},
                          {7, ProjectMethod::RungeKutta4, ProjectRandomness::Strong, false},
                          {-1, ProjectMethod::RungeKutta4, ProjectRandomness::Strong, false}};
    for (const Case& k : cases) {
        c.SetMethod(static_cast<ProjectMethod>(k.value));
        c.SetRandomness(static_cast<ProjectRandomness>(k.value));
        EXPECT_EQ(c.Method(), k.method) << k.value;
        EXPECT_EQ(c.Randomness(), k.randomness) << k.value;
        EXPECT_EQ(c.SeedBox()->isEnabled(), k.seed) << k.value;
    }
    // The two groups are separate: choosing a method leaves the generator alone.
    c.SetRandomness(ProjectRandomness::SimpleWithSeed);
    c.SetMethod(ProjectMethod::Euler);
    EXPECT_EQ(c.Randomness(), ProjectRandomness::SimpleWithSeed);
    // Clicking the strong generator disables the seed again.
    auto radios = c.findChildren<QRadioButton*>();
    auto strong = std::find_if(radios.begin(), radios.end(),
                               [](QRadioButton* r) { return r->text() == "Strong Pseudo-Randomness"; });
    ASSERT_NE(strong, radios.end());
    (*strong)->click();
    EXPECT_FALSE(c.SeedBox()->isEnabled());

    int ok = 0, cancel = 0;
    Count(c.OKClick(), ok);
    Count(c.CancelClick(), cancel);
    // click() works on a control that was never shown, so this test needs no Host.
    c.OKButton()->click();
    c.CancelButton()->click();
    EXPECT_EQ(ok + cancel, 2);
}

TEST(OverlayTest, RussianCaptionsComeFromTheTranslations) {
    Russian ru;
    // Stops here if the translation did not load; otherwise each caption below would fail and hide
    // the real cause.
    ASSERT_TRUE(ru.Loaded());
    Utils::YesNoControl q(QStringLiteral("?"));
    EXPECT_EQ(q.YesButton()->text(), QString::fromUtf8("Да"));
    EXPECT_EQ(q.NoButton()->text(), QString::fromUtf8("Нет"));
    Utils::TextPromptControl p(QStringLiteral("?"));
    // "OK" is the same in both languages, so only the Cancel caption shows that the prompt was
    // translated.
    EXPECT_EQ(p.OKButton()->text(), "OK");
    EXPECT_EQ(p.CancelButton()->text(), QString::fromUtf8("Отмена"));
    Utils::SelectParameterControl c;
    std::vector<QString> texts = Texts(c);
    // These captions must stay unchanged in Russian; the translated method name below proves that
    // the dialog itself did switch language.
    for (const char* same : {"starttime = ", "stoptime = ", "dt = ", "OK"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), QString(same)), texts.end()) << same;
    EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromUtf8("Метод Эйлера")), texts.end());
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
