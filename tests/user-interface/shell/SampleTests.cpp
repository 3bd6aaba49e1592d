// The sample projects shipped with the program: each opens in the main form without a message,
// saves to the same bytes, and runs with its chart's variables getting values.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "diagram-nodes/charts/ChartNode.h"
#include "shell/SampleForm.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"

namespace Tarnwell::UI::Projects {
namespace {

using SampleTesting::Bytes;
using SampleTesting::SampleForm;
using SampleTesting::SamplePath;
namespace Archive = ProjectArchive;

struct Sample {
    const char* file;
    std::vector<std::string> tabs;
};

TEST(SampleProjects, OpenSaveAsAndReopenGiveTheSameBytes) {
    const Sample samples[] = {{"Population.quendel", {"Growth"}}, {"Queue.quendel", {"Service"}}};
    QTemporaryDir dir;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.file);
        const QString original = SamplePath(s.file);
        ASSERT_FALSE(Bytes(original).isEmpty());
        SampleForm f;
        f.form->File().OpenMany({});
        f.dialogs->open = original;
        f.form->File().Open();
        ASSERT_EQ(f.OverlayText(), "");
        std::vector<std::string> tabs;
        for (int i = 0; i < f.form->Diagrams().Count(); ++i)
            tabs.push_back(f.form->Diagrams().TabControl()->tabText(i).toStdString());
        EXPECT_EQ(tabs, s.tabs);
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});
        EXPECT_EQ(f.ChartNodes().size(), 1u);
        EXPECT_FALSE(f.form->ActionLog().Modified());

        const QString copy = dir.filePath(QString::fromLatin1(s.file));
        f.dialogs->save = copy;
        f.form->File().SaveAs();
        ASSERT_EQ(f.OverlayText(), "");
        EXPECT_EQ(Bytes(copy), Bytes(original));

        // The saved copy reopened in a fresh form and saved again: still the same file.
        SampleForm g;
        g.dialogs->open = copy;
        g.form->File().Open();
        ASSERT_EQ(g.OverlayText(), "");
        const QString again = dir.filePath(QStringLiteral("again-") + QString::fromLatin1(s.file));
        g.dialogs->save = again;
        g.form->File().SaveAs();
        EXPECT_EQ(Bytes(again), Bytes(original));
    }
}

TEST(SampleProjects, TheChartVariablesGetValuesInARun) {
    {
        SCOPED_TRACE("Population");
        SampleForm f;
        ASSERT_TRUE(f.form->File().OpenPath(SamplePath("Population.quendel")));
        auto charts = f.ChartNodes();
        ASSERT_EQ(charts.size(), 1u);
        const std::vector<std::string> series = charts[0]->GetChartSeries();
        ASSERT_EQ(series.size(), 3u);
        const std::vector<double> v = f.StopValuesOf(series);
        // A net growth of 2 % a year over 50 years, integrated with the default fourth-order method.
        const double population = 1000 * std::exp(1.0);
        EXPECT_NEAR(v[0], population, 1e-6 * population);
        EXPECT_NEAR(v[1], 0.03 * v[0], 1e-9 * v[0]);
        EXPECT_NEAR(v[2], 0.01 * v[0], 1e-9 * v[0]);
    }
    {
        SCOPED_TRACE("Queue");
        SampleForm f;
        ASSERT_TRUE(f.form->File().OpenPath(SamplePath("Queue.quendel")));
        auto charts = f.ChartNodes();
        ASSERT_EQ(charts.size(), 1u);
        const std::vector<std::string> series = charts[0]->GetChartSeries();
        ASSERT_EQ(series.size(), 2u);
        const std::vector<double> v = f.StopValuesOf(series);
        ASSERT_EQ(v.size(), 2u);
        // The customers waiting: a count; the one server: busy or idle.
        EXPECT_GE(v[0], 0.0);
        EXPECT_EQ(v[0], std::floor(v[0]));
        EXPECT_TRUE(v[1] == 0.0 || v[1] == 1.0) << v[1];
    }
}

// Closing the window with a node selected: the side editors go first, and the diagram tabs that
// go after them must not ask them to show or hide.
TEST(SampleProjects, TheFormGoesWithANodeSelected) {
    for (const char* kind : {"Tarnwell.SFM.Stock", "Tarnwell.Graphs.Graph"}) {
        SCOPED_TRACE(kind);
        auto f = std::make_unique<SampleForm>();
        f->form->Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f->form->Window()));
        ASSERT_TRUE(f->form->File().OpenPath(SamplePath("Population.quendel")));
        // More tabs than one, so that the tabs going choose another page as they go.
        f->form->Diagrams().CreateDiagram();
        f->form->Diagrams().CreateDiagram();
        f->form->Diagrams().TabControl()->setCurrentIndex(0);
        auto* page = f->form->Diagrams().DiagramPageAt(0);
        bool selected = false;
        for (const auto& node : page->Graph()->InternalNodes().ToVector())
            if (!selected && node->Factory().QualifiedName() == kind) {
                page->Graph()->SelectedNodes().Add(node);
                selected = true;
            }
        ASSERT_TRUE(selected);
        // Another tab in front, so that the tab of the selection comes in front as the others go.
        f->form->Diagrams().TabControl()->setCurrentIndex(2);
        f.reset();
    }
}

// Open and New replace the project while a node of each kind is selected, and the side column
// lets go of what it showed.
TEST(SampleProjects, OpenAndNewReplaceTheProjectWithEachKindSelected) {
    const char* const kinds[] = {"Tarnwell.SFM.Stock",    "Tarnwell.SFM.Name",     "Tarnwell.SFM.Boundary",
                                 "Tarnwell.SFM.Flow",     "Tarnwell.SFM.Rate",     "Tarnwell.SFM.Auxiliary",
                                 "Tarnwell.SFM.Link",     "Tarnwell.SFM.Polarity", "Tarnwell.Graphs.Graph"};
    SampleForm f;
    f.form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form->Window()));
    auto select = [&](const char* kind) {
        auto* page = f.form->Diagrams().DiagramPageAt(0);
        for (const auto& node : page->Graph()->InternalNodes().ToVector())
            if (node->Factory().QualifiedName() == kind) {
                page->Graph()->SelectedNodes().Clear();
                page->Graph()->SelectedNodes().Add(node);
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    };
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        f.form->ActionLog().Clear();
        ASSERT_TRUE(f.form->File().OpenPath(SamplePath("Population.quendel")));
        ASSERT_TRUE(select(kind));
        f.form->ActionLog().Clear();
        ASSERT_TRUE(f.form->File().OpenPath(SamplePath("Population.quendel")));
        QCoreApplication::processEvents();
        EXPECT_EQ(f.form->Diagrams().DiagramPageAt(0)->Graph()->InternalSelectedNodes().Count(), 0);
        ASSERT_TRUE(select(kind));
        f.form->ActionLog().Clear();
        f.form->File().New();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.OverlayText(), "");
        EXPECT_EQ(f.form->Diagrams().Count(), 3);
    }
}

// A file whose diagram bears the name of one of its own variables, which the model refuses, is
// not opened: the diagram would be left, and saved, without its name.
TEST(SampleProjects, ADiagramNameTheModelRefusesIsAnError) {
    QTemporaryDir dir;
    const std::string xml = Archive::Decompress(Bytes(SamplePath("Population.quendel")).toStdString());
    for (const char* name : {"births", "Population"}) {
        SCOPED_TRACE(name);
        std::string changed = xml;
        const std::string from = "text-id=\"Growth\" text=\"Growth\"";
        const std::size_t at = changed.find(from, changed.find("<graphs>"));
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, from.size(), std::string("text=\"") + name + "\"");
        const QString path = dir.filePath(QStringLiteral("refused.quendel"));
        Archive::Write(path.toStdString(), changed);
        SampleForm f;
        EXPECT_FALSE(f.form->File().OpenPath(path));
        EXPECT_NE(f.OverlayText().find(std::string("The graph name is not accepted: ") + name), std::string::npos)
            << f.OverlayText();
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
