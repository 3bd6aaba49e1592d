// The tab strip's menu and the commands of the main form, as a user reaches them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "shell/ShellFixture.h"
#include "support/Russian.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectToolBar.h"

namespace Tarnwell::UI::Projects {
namespace {

class FormCommandTest : public ShellTesting::ShellTest {
protected:
    void SetUp() override {
        form->File().OpenMany({});
        form->Window().resize(1300, 800);
        form->Window().show();
        form->Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
    }
    void TearDown() override { form->Window().hide(); }

    // A right-click on the tab, as the window hands it on: the menu it opens, or null.
    QMenu* RightClickTab(int index) {
        QTabBar* bar = form->Diagrams().TabControl()->tabBar();
        const QPoint at = bar->tabRect(index).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &e);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static void Choose(QMenu* menu, const QString& item) {
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                menu->hide();
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
};

// The menu acts on the tab it was opened on: that tab is selected first; the rename prompt has
// its text focused and selected, so that typing replaces it.
TEST_F(FormCommandTest, TheTabMenuActsOnTheTabUnderThePointerAndRenamingIsTyping) {
    ASSERT_EQ(Tabs(), (QStringList{"Diagram 1", "Diagram 2", "Diagram 3"}));
    form->Diagrams().TabControl()->setCurrentIndex(0);
    QMenu* menu = RightClickTab(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(form->Diagrams().SelectedIndex(), 1);
    Choose(menu, QStringLiteral("Rename Diagram..."));
    auto* prompt = OverlayAs<Utils::TextPromptControl>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->AnswerBox()->text().toStdString(), "Diagram 2");
    EXPECT_EQ(QApplication::focusWidget(), prompt->AnswerBox());
    EXPECT_EQ(prompt->AnswerBox()->selectedText().toStdString(), "Diagram 2");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("R&D"));
    EXPECT_EQ(prompt->AnswerBox()->text().toStdString(), "R&D");
    QTest::mouseClick(prompt->OKButton(), Qt::LeftButton);
    EXPECT_EQ(form->Project().Graphs().GraphAt(1)->GetName().Text(), "R&D");
    EXPECT_EQ(form->Project().Graphs().GraphAt(0)->GetName().Text(), "Diagram 1");

    // Delete alike: the third diagram goes, not the selected second.
    menu = RightClickTab(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(form->Diagrams().SelectedIndex(), 2);
    Choose(menu, QStringLiteral("Delete Diagram..."));
    auto* question = OverlayAs<Utils::YesNoControl>();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->YesButton(), Qt::LeftButton);
    ASSERT_EQ(form->Project().Graphs().Count(), 2);
    EXPECT_EQ(form->Project().Graphs().GraphAt(0)->GetName().Text(), "Diagram 1");
    EXPECT_EQ(form->Project().Graphs().GraphAt(1)->GetName().Text(), "R&D");
}

// A variable renamed on its label to a name it cannot bear keeps its name, and the message
// overlay says why, in the language of the user interface.
TEST_F(FormCommandTest, ARefusedRenameSaysWhy) {
    namespace Sfm = Diagrams::SFM::Nodes;
    Diagrams::Models::RegisterModelKinds();
    form->Diagrams().TabControl()->setCurrentIndex(0);
    QApplication::processEvents();
    Diagrams::Graphs::Graph& g = *form->Project().Graphs().GraphAt(0);
    auto place = [&](const char* name, double x) {
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        node->SetLocation({x, 100});
        g.Prototypes().Add(node);
        node->SetPrototype(false);
        node->GetNamedNode()->SetName(Names::Name::FromText(name));
        if (node->GetNamedNode()->LabelEditing()) node->GetNamedNode()->CloseLabelBox();
        return node;
    };
    place("growth", 100);
    auto* label = place("speed", 300)->GetNamedNode();
    // Typed on the label, as after a double click on it, and confirmed with Enter.
    auto rename = [&](const char* text) {
        label->CreateLabelBox();
        QWidget* box = QApplication::focusWidget();
        EXPECT_NE(box, nullptr);
        if (!box) return;
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    };
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"time", "The name \"time\" is reserved by the equation language."},
        {"inflow", "The name \"inflow\" is reserved by the equation language."},
        {"growth", "The name \"growth\" is already used in this diagram."},
        {"123", "\"123\" is not a name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rename(c.typed);
        EXPECT_EQ(label->GetName().Text(), "speed");
        ASSERT_NE(OverlayAs<Utils::MessageControl>(), nullptr);
        EXPECT_EQ(OverlayText().toStdString(), c.message);
        CloseMessage();
    }
    {
        Testing::Russian russian;
        ASSERT_TRUE(russian.Loaded());
        rename("time");
        EXPECT_EQ(OverlayText().toStdString(), "Имя «time» зарезервировано языком уравнений.");
        CloseMessage();
        rename("growth");
        EXPECT_EQ(OverlayText().toStdString(), "Имя «growth» уже используется в этой диаграмме.");
        CloseMessage();
    }
    // A name it can bear is taken without a word.
    rename("rate");
    EXPECT_EQ(label->GetName().Text(), "rate");
    EXPECT_FALSE(form->Overlay().IsOpen());
}

// Answers the next file picker that shows: the path, or a cancel for none. Armed before the command, as the picker runs its own event loop.
// The picker answered is the one running modally, not another dialog left over; and it is answered
// again until it has closed, since a picker can let an answer pass before it is ready for it.
void AnswerNextPicker(const std::optional<QString>& path) {
    struct State {
        bool sent = false;
        QPointer<QFileDialog> picker;
    };
    auto* timer = new QTimer(qApp);
    auto state = std::make_shared<State>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, state] {
        if (state->sent && (!state->picker || !state->picker->isVisible())) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!state->sent) {
            state->picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!state->picker || !state->picker->isVisible()) return;
            state->sent = true;
        }
        if (path) {
            state->picker->selectFile(*path);
            QMetaObject::invokeMethod(state->picker, "accept");
        } else {
            state->picker->reject();
        }
    });
    timer->start(10);
}

// The pickers are windows of their own. Once one is answered the main window is active again,
// so that the form's keys work and its command states follow the log at once: Undo is on right
// after a Save, not only after a click into the window.
TEST(FormPickerTest, AfterAPickerTheFormFollowsTheLogAtOnce) {
    QTemporaryDir dir;
    ProjectForm form([](Tarnwell::Projects::Project& p) { return Solutions::BasicSolution::Make(p); });
    form.File().OpenMany({});
    form.Window().show();
    form.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.Window()));
    QToolButton* undo = form.ToolBar().ButtonOf(ProjectToolBar::Button::Undo);
    form.Diagrams().CreateDiagram();
    ASSERT_TRUE(undo->isEnabled());

    const QString path = dir.filePath(QStringLiteral("saved.quendel"));
    AnswerNextPicker(path);
    form.Diagrams().TabControl()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(form.ActionLog().Modified());
    EXPECT_TRUE(form.Window().isActiveWindow());
    EXPECT_TRUE(form.Diagrams().IsEditable());
    EXPECT_TRUE(undo->isEnabled());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Diagrams().Count(), 3);

    // A cancelled Open picker alike.
    AnswerNextPicker(std::nullopt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(form.Window().isActiveWindow());
    EXPECT_TRUE(form.Diagrams().IsEditable());
    EXPECT_TRUE(form.ToolBar().ButtonOf(ProjectToolBar::Button::Redo)->isEnabled());
    form.Window().hide();
}

}  // namespace
}  // namespace Tarnwell::UI::Projects

