// The main form at the window sizes a user meets: down to 800 × 600 the side column gives up
// width before the diagram does, and no button of the side editors or of the settings dialog is
// cut off, in English and in Russian.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTranslator>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "shell/SampleForm.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/SelectParameterControl.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/equations/Lexeme.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/SideColumnSplitter.h"
#include "user-interface/shell/Startup.h"

namespace Tarnwell::UI::Projects {
namespace {

using SampleTesting::SamplePath;

enum class Editor { Equation, Chart };

// The Population sample in the main form, its stock or its chart selected, in either language.
class SizedForm {
public:
    SizedForm(bool russian, Editor editor) {
        if (russian) Startup::InstallTranslations(*qApp, QLocale(QLocale::Russian));
        sample_ = std::make_unique<SampleTesting::SampleForm>();
        ProjectForm& f = Form();
        f.File().OpenMany({SamplePath("Population.quendel")});
        f.Window().resize(1280, 800);
        f.Window().show();
        QCoreApplication::processEvents();
        Select(editor);
    }
    // Selects the sample's stock or its chart, which brings its editor into the side column.
    void Select(Editor editor) {
        ProjectForm& f = Form();
        Documents::DiagramPage* page = f.Diagrams().DiagramPageAt(f.Diagrams().SelectedIndex());
        const std::string kind = editor == Editor::Equation ? "Tarnwell.SFM.Stock" : "Tarnwell.Graphs.Graph";
        for (const auto& node : page->Graph()->InternalNodes().ToVector()) {
            if (node->Factory().QualifiedName() != kind) continue;
            page->Graph()->SelectedNodes().Clear();
            page->Graph()->SelectedNodes().Add(node);
            break;
        }
        QTRY_VERIFY(editor == Editor::Equation ? f.EquationTool().isVisible() : f.PlotTool().isVisible());
        QCoreApplication::processEvents();
    }
    ~SizedForm() {
        Form().Window().hide();
        sample_.reset();
        qDeleteAll(qApp->findChildren<QTranslator*>());
        SetUiCulture(UiCulture::English);
    }

    ProjectForm& Form() { return *sample_->form; }
    QWidget& Window() { return Form().Window(); }
    void Resize(QSize size) {
        Window().resize(size);
        QCoreApplication::processEvents();
    }
    QSplitter& Work() { return *qobject_cast<QSplitter*>(Form().SideColumn().parentWidget()); }
    int SideWidth() { return Form().SideColumn().width(); }
    int DocumentsWidth() { return Work().widget(0)->width(); }
    int SideLeast() {
        QWidget& side = Form().SideColumn();
        return side.minimumWidth() > 0 ? side.minimumWidth() : side.minimumSizeHint().width();
    }

private:
    std::unique_ptr<SampleTesting::SampleForm> sample_;
};

// A button is cut off when part of it lies outside what its window shows, or its caption is
// wider than it.
std::string CutOff(QWidget& within) {
    std::string out;
    for (QAbstractButton* b : within.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        const bool clipped = b->visibleRegion().boundingRect() != b->rect();
        QString caption = b->text();
        caption.remove(u'&');
        const bool narrow = b->fontMetrics().horizontalAdvance(caption) + 6 > b->width();
        if (clipped || narrow) out += caption.toStdString() + (clipped ? " (clipped) " : " (narrow) ");
    }
    return out;
}

// A window that opens larger than the screen hides its own bottom rows and buttons.
TEST(FormSizes, TheWindowOpensNoLargerThanItsScreen) {
    EXPECT_EQ(MainWindow::FirstSize(nullptr), QSize(1280, 800));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize room = screen->availableGeometry().size();
    SampleTesting::SampleForm sample;
    const QSize opened = sample.form->Window().size();
    // With its title bar, above the minimum of 800 × 600.
    EXPECT_LE(opened.width(), std::max(room.width() - 16, 800));
    EXPECT_LE(opened.height(), std::max(room.height() - 40, 600));
}

TEST(FormSizes, TheWindowGoesDownTo800x600AndNoButtonOfTheSideColumnOrTheSettingsIsCutOff) {
    for (bool russian : {false, true})
        for (Editor editor : {Editor::Equation, Editor::Chart}) {
            const std::string at = std::string(russian ? "ru " : "en ") + (editor == Editor::Equation ? "equation" : "chart");
            SizedForm f(russian, editor);
            EXPECT_LE(f.Window().minimumSizeHint().width(), 800) << at;
            EXPECT_LE(f.Window().minimumSizeHint().height(), 600) << at;
            for (QSize size : {QSize(1280, 800), QSize(800, 600)}) {
                f.Resize(size);
                EXPECT_EQ(f.Window().size(), size) << at;
                EXPECT_EQ(CutOff(f.Form().SideColumn()), "") << at << " " << size.width();
                QWidget& tool = editor == Editor::Equation ? static_cast<QWidget&>(f.Form().EquationTool())
                                                           : static_cast<QWidget&>(f.Form().PlotTool());
                EXPECT_LE(tool.geometry().bottom(), f.Form().SideColumn().height()) << at;

                f.Form().Simulation().SetParameters();
                auto* specs = dynamic_cast<Utils::SelectParameterControl*>(f.Form().Overlay().Child());
                ASSERT_NE(specs, nullptr);
                EXPECT_EQ(CutOff(*specs), "") << at << " " << size.width();
                EXPECT_EQ(specs->Scroller()->verticalScrollBar()->maximum(), 0) << at << " " << size.width();
                f.Form().Overlay().Close();
            }
        }
}

TEST(FormSizes, TheSideColumnGivesUpWidthBeforeTheDiagram) {
    SizedForm f(false, Editor::Equation);
    const int wide = f.SideWidth();
    const int documents = f.DocumentsWidth();
    EXPECT_GE(wide, 450);
    EXPECT_GE(documents, 780);
    // Narrower: the side column first goes down to its least width.
    f.Resize({1100, 800});
    EXPECT_EQ(f.SideWidth(), std::max(f.SideLeast(), wide - 180));
    f.Resize({1000, 800});
    EXPECT_EQ(f.SideWidth(), f.SideLeast());
    const int diagramAt1000 = f.DocumentsWidth();
    f.Resize({800, 600});
    EXPECT_EQ(f.SideWidth(), f.SideLeast());
    EXPECT_EQ(f.DocumentsWidth(), diagramAt1000 - 200);
    EXPECT_GE(f.DocumentsWidth(), 380);
    // Wider again: back as it was.
    f.Resize({1280, 800});
    EXPECT_EQ(f.SideWidth(), wide);
    EXPECT_EQ(f.DocumentsWidth(), documents);
}

TEST(FormSizes, ASmallWindowGivesTheDiagramWhatANarrowerEditorLeaves) {
    SizedForm f(false, Editor::Chart);
    f.Resize({800, 600});
    const int chart = f.SideWidth();
    EXPECT_EQ(chart, f.SideLeast());
    f.Select(Editor::Equation);
    EXPECT_EQ(f.SideWidth(), f.SideLeast());
    EXPECT_LT(f.SideWidth(), chart);
    f.Select(Editor::Chart);
    EXPECT_EQ(f.SideWidth(), chart);
}

TEST(FormSizes, TheSideColumnSplitKeepsTheDocumentsWhileTheColumnCanGive) {
    const struct {
        int total, documents, side;
    } cases[] = {
        {1400, 930, 470},  // room to spare: the documents take it
        {1270, 800, 470},  // both as wanted
        {1200, 800, 400},  // the column gives
        {1100, 720, 380},  // the column at its least: the documents give
        {795, 415, 380},
    };
    for (const auto& c : cases) {
        const auto [documents, side] = SideColumnSplitter::Split(c.total, 800, 470, 380);
        EXPECT_EQ(documents, c.documents) << c.total;
        EXPECT_EQ(side, c.side) << c.total;
    }
    // A column that cannot be as narrow as wanted keeps its least width.
    EXPECT_EQ(SideColumnSplitter::Split(1270, 800, 300, 380).second, 380);
}

TEST(FormSizes, TheListOfConstructsTakesTheHeightTheColumnLeaves) {
    SizedForm f(false, Editor::Equation);
    Equations::EquationPanel& page = f.Form().EquationTool().Editor().EquationPage();
    QListWidget& list = page.Assistant().Panel().List();
    auto gapBelow = [&] { return page.height() - (list.mapTo(&page, QPoint(0, 0)).y() + list.height()); };
    f.Resize({1280, 800});
    const int at800 = list.height();
    EXPECT_LE(gapBelow(), 12);
    EXPECT_GE(page.Assistant().Panel().DescriptionBox().height(), at800 - 2);
    f.Resize({1280, 1000});
    EXPECT_LE(gapBelow(), 12);
    // Most of what the window gains; the equation box has the rest, up to its maximum.
    EXPECT_GE(list.height() - at800, 120);
    EXPECT_LE(page.EquationBox().height(), 200);
    // Its longer entries show whole where the column has room.
    const int wide = list.fontMetrics().horizontalAdvance(QStringLiteral("[ f(i1, ..., iM) | i1 ← 1..N1, ..., iM ← 1..NM ]"));
    EXPECT_GE(list.viewport()->width(), wide);
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
