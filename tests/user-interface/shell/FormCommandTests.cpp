// The tab strip's menu and the commands of the main form, as a user reaches them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "shell/ShellFixture.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"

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

}  // namespace
}  // namespace Tarnwell::UI::Projects
