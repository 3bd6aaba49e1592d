/*
 * Types faulty equations into the side editor and checks that the same explanation reaches the
 * modeller in three places: the side column, the variable's error line on the equations page, and
 * the message that Start shows. The table of mistakes holds the expected texts in English and
 * Russian, and the test goes through it once per language. For each mistake the fixture opens a
 * new model, places the other variables, then types the edited one key by key, because the
 * explanations follow from the edit being applied and settling.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <map>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "diagram-nodes/text/view/ModelControl.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/Startup.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace Sfm = Diagrams::SFM::Nodes;
using ShellTesting::ShellTest;

// One mistake typed into the side editor, and what the modeller reads about it.
struct Mistake {
    const char* name;
    // Pairs of name and equation, set directly on the model; only the variable under test goes
    // through the editor.
    std::vector<std::pair<const char*, const char*>> model;  // the other variables
    const char* variable;                                    // the one edited
    const char* typed;
    // Index 0 is English and 1 is Russian, here and in the other pairs, so the test can use its
    // language counter as the index.
    const char* side[2];     // the side column under the equation, English and Russian
    const char* page[2];     // the variable's error line on the equations page
    // Ends where the carets must begin, so for "été + * 2" it stops just before the star.
    std::string lead;        // the text of the statement before the carets, or none
    // Counted from 0 with the end left out, while messages count columns from 1. In "été + * 2"
    // the star is column 7, so the mark is 6 to 7, and each é counts as one character. "(p +
    // q*Users/N * Potential" has 26 characters and the fault is at column 27, past the end, so the
    // last character, 25 to 26, is marked.
    int markFrom, markTo;    // the marked characters of the equation box, or -1
    const char* start[2];    // what Start adds to its message
};

class ProblemTest : public ShellTest {
protected:
    void TearDown() override {
        // Deleting a QTranslator also takes it off the application. This finds those that are
        // children of the application, and it runs even when a failed ASSERT ends the test early.
        qDeleteAll(qApp->findChildren<QTranslator*>());
        // The culture is a setting apart from the translators, so it has to go back to English as
        // well.
        SetUiCulture(UiCulture::English);
    }

    // The node joins the graph as a prototype and is then turned into an ordinary node. Its name
    // is set last, when it already belongs to the graph. Needs Open first, as page is null until
    // then.
    std::shared_ptr<Sfm::AuxiliaryNodeEntity> Place(const char* name, double x, double y) {
        Diagrams::Models::RegisterModelKinds();
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        page->Graph()->Prototypes().Add(node);
        node->SetPrototype(false);
        node->GetNamedNode()->SetName(Names::Name::FromText(name));
        return node;
    }
    static Names::Variables::VariableModel* ModelOf(Sfm::AuxiliaryNodeEntity& aux) {
        return dynamic_cast<Names::Variables::VariableModelProvider*>(aux.GetNamedNode())->GetVariableModel();
    }
    Models::ModelControl* Control() {
        return dynamic_cast<Models::ModelControl*>(page->EquationPage().DisplayControl());
    }
    // The error line of the variable's block on the equations page.
    const Models::TextModelNode* ErrorLine(Names::Variables::VariableModel* model) {
        // Pending events are handled first, so that the lines reflect the latest edit. A line
        // counts when its parent block belongs to this very model and the line is that block's
        // error node, compared by address; the result is null when no such line is displayed.
        QCoreApplication::processEvents();
        for (const auto& line : Control()->Lines())
            if (auto* block = dynamic_cast<Models::VariableModelNode*>(line.Node->Parent()); block &&
                block->GetVariableModel() == model && line.Node == &block->Error())
                return line.Node;
        return nullptr;
    }
    // A new model, without the question whether to save the last one.
    void Open() {
        // With an empty log nothing counts as unsaved, so New goes ahead without the question,
        // which would wait for an answer.
        form->ActionLog().Clear();
        form->File().New();
        // Fetched again for each new model, because the page of the previous project no longer
        // serves.
        page = form->Diagrams().DiagramPageAt(0);
        ASSERT_NE(page, nullptr);
        form->Window().show();
        form->Window().activateWindow();
        // Key events need a window with the focus, so typing must not start before the window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
    }
    // Selects the node, types the equation into the side editor and applies it.
    void Type(Sfm::AuxiliaryNodeEntity& node, const QString& text) {
        // The side editor follows the selection. Clearing it first leaves this node as the only
        // one selected, and the events must run before the editor is looked at.
        page->Graph()->SelectedNodes().Clear();
        page->Graph()->SelectedNodes().Add(node.shared_from_this());
        QApplication::processEvents();
        auto& editor = form->EquationTool().Editor();
        // Guards against typing into another variable's equation when the selection has not
        // reached the editor.
        ASSERT_EQ(editor.Monitor().GetVariableModel(), ModelOf(node));
        auto& box = editor.EquationPage().EquationBox();
        box.setFocus();
        // With everything selected, the first key replaces the old equation instead of adding to
        // it.
        box.selectAll();
        for (const QChar c : text) {
            // QTest types ASCII only: any other character comes as the key event a keyboard sends.
            if (c.unicode() < 128) {
                QTest::keyClick(&box, c.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&box, &press);
            }
        }
        // The equation reaches the model when it is applied, and the explanations need one more
        // round of events after that.
        QTest::mouseClick(&editor.ApplyButton(), Qt::LeftButton);
        // The explanations come once the edit has settled.
        QApplication::processEvents();
        // The text must be kept exactly as typed, even when it cannot be parsed; otherwise the
        // columns in the messages would not fit it.
        ASSERT_EQ(ModelOf(node)->Expression(), std::optional<std::string>(text.toStdString()));
    }
    QString Side() { return form->EquationTool().Editor().EquationPage().ProblemsLabel().text(); }
    // Takes the first extra selection of the equation box as a pair of positions, and -1 twice
    // when nothing is marked, which is how the table writes "no mark".
    std::pair<int, int> Mark() {
        const auto marks = form->EquationTool().Editor().EquationPage().EquationBox().extraSelections();
        if (marks.isEmpty()) return {-1, -1};
        return {marks.front().cursor.selectionStart(), marks.front().cursor.selectionEnd()};
    }

    // Not owned. Open sets it, and the helpers that place, type or look for lines use it without
    // checking.
    Documents::DiagramPage* page = nullptr;
};

// The variables are placed without links, so the side column also ends with the warning that a
// name the equation uses is not declared; the explanations come before it.
const Mistake mistakes[] = {
    {"missing parenthesis",
     {{"p", "0.03"}, {"q", "0.4"}, {"N", "1000"}, {"Users", "10"}, {"Potential", "990"}},
     "adoption",
     "(p + q*Users/N * Potential",
     {"There is a syntactical error in the variable equation\n"
      "Incomplete expression (line 1, column 27, at the end of the equation)\n"
      "The \"(\" at line 1, column 1 is not closed by a \")\".",
      "В уравнении переменной есть синтаксическая ошибка\n"
      "Незавершённое выражение (строка 1, столбец 27, в конце уравнения)\n"
      "Скобка «(» в строке 1, столбце 1 не закрыта скобкой «)»."},
     {"^^^ the variable is not defined. Incomplete expression (line 1, column 27, at the end of the equation). "
      "The \"(\" at line 1, column 1 is not closed by a \")\".",
      "^^^ переменная не определена. Незавершённое выражение (строка 1, столбец 27, в конце уравнения). "
      "Скобка «(» в строке 1, столбце 1 не закрыта скобкой «)»."},
     "adoption = (p + q*Users/N * Potential",
     25,
     26,
     {"Unresolved variables: Diagram_1.adoption.", "Невычислимые переменные: Diagram_1.adoption."}},
    {"a token out of place, after a name that is no ASCII",
     {{"\u00e9t\u00e9", "3"}},
     "growth",
     "\u00e9t\u00e9 + * 2",
     {"There is a syntactical error in the variable equation\n"
      "Invalid token * in the current context (line 1, column 7, at \"*\")",
      "В уравнении переменной есть синтаксическая ошибка\n"
      "Invalid token * in the current context (строка 1, столбец 7, на месте «*»)"},
     {"^^^ the variable is not defined. Invalid token * in the current context (line 1, column 7, at \"*\")",
      "^^^ переменная не определена. Invalid token * in the current context (строка 1, столбец 7, на месте «*»)"},
     "growth = \u00e9t\u00e9 + ",
     6,
     7,
     {"Unresolved variables: Diagram_1.growth.", "Невычислимые переменные: Diagram_1.growth."}},
    {"unknown name",
     {{"p", "0.03"}, {"q", "0.4"}, {"N", "1000"}, {"Users", "10"}, {"Potential", "990"}},
     "adoption",
     "(p + q*Userz/N) * Potential",
     {"The variable has a reference to non-existent variable\nUnknown name: Userz",
      "Переменная ссылается на несуществующую переменную\nНеизвестное имя: Userz"},
     {"   ^^^ the variable cannot be resolved. Unknown name: Userz",
      "   ^^^ переменную невозможно вычислить. Неизвестное имя: Userz"},
     "",
     -1,
     -1,
     {"Unresolved variables: Diagram_1.adoption.", "Невычислимые переменные: Diagram_1.adoption."}},
    {"cycle",
     {{"extra", "q * 2"}},
     "q",
     "extra / 5",
     {"The variable cannot be resolved\nThese variables form a cycle: q, extra",
      "Переменную невозможно вычислить\nЭти переменные образуют цикл: q, extra"},
     {"   ^^^ the variable cannot be resolved. These variables form a cycle: q, extra",
      "   ^^^ переменную невозможно вычислить. Эти переменные образуют цикл: q, extra"},
     "",
     -1,
     -1,
     {"Unresolved variables: Diagram_1.extra, Diagram_1.q.\nThese variables form a cycle: Diagram_1.extra, Diagram_1.q",
      "Невычислимые переменные: Diagram_1.extra, Diagram_1.q.\n"
      "Эти переменные образуют цикл: Diagram_1.extra, Diagram_1.q"}},
    {"an array where a number is expected",
     {{"a", "[10 * i | i <- 1 .. 3]"}},
     "b",
     "a + a",
     {"The variable cannot be resolved\na is an array: combine arrays element by element, as in "
      "[a[i] + a[i] | i <- 1 .. 3]",
      "Переменную невозможно вычислить\na — массив: сочетайте массивы поэлементно, как в [a[i] + a[i] | i <- 1 .. 3]"},
     {"   ^^^ the variable cannot be resolved. a is an array: combine arrays element by element, as in "
      "[a[i] + a[i] | i <- 1 .. 3]",
      "   ^^^ переменную невозможно вычислить. a — массив: сочетайте массивы поэлементно, как в "
      "[a[i] + a[i] | i <- 1 .. 3]"},
     "",
     -1,
     -1,
     {"Unresolved variables: Diagram_1.b.", "Невычислимые переменные: Diagram_1.b."}},
};

TEST_F(ProblemTest, EachMistakeIsExplainedInTheSideColumnOnTheEquationsPageAndByStart) {
    // The language counter also picks the expected text. English comes first because the
    // translations stay installed until TearDown.
    for (int russian = 0; russian < 2; ++russian) {
        if (russian) {
            ASSERT_EQ(Startup::InstallTranslations(*qApp, QLocale(QLocale::Russian)), UiCulture::Russian);
        }
        for (const Mistake& m : mistakes) {
            SCOPED_TRACE(std::string(m.name) + (russian ? " (ru)" : ""));
            Open();
            double y = 60;
            for (const auto& [name, equation] : m.model) {
                // The step is added before use, so the first variable is at y 110, the next at
                // 160, and so on down a column at x 400, clear of the edited one at (100, 100).
                auto n = Place(name, 400, y += 50);
                Names::Variables::VariableModel* model = ModelOf(*n);
                model->SetExpression(equation);
            }
            // Placed after the others, so their names are known when the equation is typed and
            // only the intended mistake is reported.
            auto node = Place(m.variable, 100, 100);
            Type(*node, QString::fromUtf8(m.typed));
            auto* model = ModelOf(*node);

            // Only the beginning is compared, since the warning about undeclared names may follow.
            EXPECT_TRUE(Side().startsWith(QString::fromUtf8(m.side[russian]))) << Side().toStdString();
            EXPECT_TRUE(form->EquationTool().Editor().EquationPage().ProblemsLabel().isVisible());
            EXPECT_EQ(Mark(), std::make_pair(m.markFrom, m.markTo));

            // The equations page is brought to the front before its lines are searched, and the
            // first tab is shown again afterwards.
            page->NestedTable().TabControl()->setCurrentIndex(1);
            const Models::TextModelNode* line = ErrorLine(model);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->Text(), m.page[russian]);
            EXPECT_EQ(line->Lead(), m.lead);
            page->NestedTable().TabControl()->setCurrentIndex(0);

            // Start must refuse to run the faulty model and say why. Its message names variables
            // with their diagram, as in Diagram_1.adoption, where the side column uses the bare
            // name.
            form->Simulation().Launch();
            const std::string said = OverlayText().toStdString();
            const std::string head = russian ? "Текущую имитационную модель не удается разрешить.\r\nНеобходимо проверить уравнения!"
                                             : "The current simulation is not resolved.\r\nPlease check the equations!";
            // The table writes line breaks as a single \n, while the message uses \r\n. The cycle
            // is the case with a break inside its text.
            QString added = QString::fromUtf8(m.start[russian]).replace(QChar('\n'), QStringLiteral("\r\n"));
            // The whole message is compared, so a missing explanation or an extra one fails too.
            EXPECT_EQ(said, head + "\r\n\r\n" + added.toStdString());
            CloseMessage();
        }
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
