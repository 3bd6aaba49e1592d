#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "model/names/Name.h"
#include "model/tasks/TaskList.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/solutions/Solution.h"
#include "model/variables/whole/Computable.h"
#include "shell/SampleForm.h"
#include "support/OverlayProbe.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/project/Project.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectSimulation.h"

namespace Tarnwell::UI::Projects::SampleTesting {
namespace {

namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;
namespace V = Names::Variables;

using Auxiliaries = std::vector<std::shared_ptr<Sfm::AuxiliaryNodeEntity>>;

// n auxiliaries named prefix<i> on g, each but the first reading the one before through a link:
// prefix<i> = prefix<i-1> + 1, prefix0 = 1.
Auxiliaries PlaceChain(G::Graph& g, const std::string& prefix, int n) {
    Diagrams::Models::RegisterModelKinds();
    Auxiliaries placed;
    for (int i = 0; i < n; ++i) {
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        node->SetLocation({40.0 + 60 * (i % 10), 40.0 + 60 * (i / 10)});
        g.Prototypes().Add(node);
        node->SetPrototype(false);
        node->GetNamedNode()->SetName(Names::Name::FromText(prefix + std::to_string(i)));
        if (!placed.empty()) {
            auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
            g.Prototypes().Add(link);
            link->SetSourceNode(placed.back().get());
            link->SetTargetNode(node.get());
            link->SetPrototype(false);
            node->SetExpressionText(prefix + std::to_string(i - 1) + " + 1");
        } else {
            node->SetExpressionText("1");
        }
        placed.push_back(node);
    }
    return placed;
}

V::ComputableSystem& Computable(ProjectForm& form) {
    auto* system = V::ComputableSystemOf(&form.Solution().GetVariableSystem());
    EXPECT_NE(system, nullptr);
    return *system;
}

// What the computation system holds: a model dropped whole leaves none of its units, spaces or
// waiting names behind.
struct Held {
    std::size_t units, spaces, waiters, variableSpaces;
    bool operator==(const Held&) const = default;
};
Held HeldBy(ProjectForm& form) {
    V::ComputableSystem& s = Computable(form);
    return {s.CompSystem().HeldUnitCount(), s.CompSystem().HeldSpaceCount(), s.Waiters().Count(),
            static_cast<std::size_t>(s.Spaces().Count())};
}

// Start from the menu, until the run has ended.
void RunFromTheMenu(SampleForm& f) {
    ProjectSimulation& simulation = f.form->Simulation();
    f.form->Menu().StartItem()->trigger();
    ASSERT_EQ(f.OverlayText(), "");
    ASSERT_TRUE(simulation.CanStop());
    QEventLoop loop;
    auto token = simulation.Subscribe(&ProjectSimulation::CanStopChanged, [&] {
        if (!simulation.CanStop()) loop.quit();
    });
    QTimer::singleShot(120000, &loop, [&] { loop.exit(1); });
    ASSERT_EQ(loop.exec(), 0) << "the run did not end";
    ASSERT_EQ(f.OverlayText(), "");
}

void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// File > New and File > Open after a model of many chained variables that has run: the old
// variables are gone (their nodes hold none, and an old node edited afterwards reaches nothing
// of the new model), the computation system holds what it holds for an empty model, and the new
// model is edited, undone, redone and run as usual.
TEST(WholeModelTeardown, NewAndOpenAfterALargeModelThatRanLeaveNothingOfIt) {
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("chain.quendel"));
    {
        // The model that the Open case opens: the same chain, written by the form itself.
        SampleForm f;
        f.form->File().OpenMany({});
        PlaceChain(*f.form->Diagrams().DiagramPageAt(0)->Graph(), "a", 60);
        f.dialogs->save = saved;
        f.form->File().SaveAs();
        ASSERT_EQ(f.OverlayText(), "");
    }
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "Open" : "New");
        SampleForm f;
        f.form->File().OpenMany({});
        // What a fresh model holds, once its first round has filled what stays for good.
        f.form->File().New();
        Settle();
        const Held empty = HeldBy(*f.form);

        Auxiliaries old = PlaceChain(*f.form->Diagrams().DiagramPageAt(0)->Graph(), "a", 120);
        PlaceChain(*f.form->Diagrams().DiagramPageAt(1)->Graph(), "c", 30);
        Settle();
        ASSERT_EQ(f.Tasks(), std::vector<std::string>{});
        EXPECT_EQ(f.StopValuesOf({"Diagram_1.a119"}), std::vector<double>{120});
        RunFromTheMenu(f);
        if (open) {
            ASSERT_TRUE(f.form->File().OpenPath(saved));
        } else {
            f.form->File().New();
            auto* question = Testing::OverlayAs<Utils::YesNoControl>(*f.form);
            ASSERT_NE(question, nullptr);
            QTest::mouseClick(question->NoButton(), Qt::LeftButton);
        }
        Settle();
        ASSERT_EQ(f.OverlayText(), "");
        for (const auto& n : old) {
            EXPECT_EQ(n->GetGraph(), nullptr);
            EXPECT_EQ(n->GetVariable(), nullptr);
        }
        if (!open) {
            EXPECT_EQ(HeldBy(*f.form), empty);
        }
        // An old node edited afterwards: nothing of the new model hears of it.
        const Held before = HeldBy(*f.form);
        for (const auto& n : old) n->SetExpressionText("2");
        Settle();
        EXPECT_EQ(HeldBy(*f.form), before);
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});

        // The new model: placed, run, undone and redone.
        G::Graph& g = *f.form->Diagrams().DiagramPageAt(0)->Graph();
        const auto opened = g.Nodes().Count();
        PlaceChain(g, "b", 5);
        Settle();
        ASSERT_EQ(f.Tasks(), std::vector<std::string>{});
        EXPECT_EQ(f.StopValuesOf({"Diagram_1.b4"}), std::vector<double>{5});
        RunFromTheMenu(f);
        if (open) {
            EXPECT_EQ(f.StopValuesOf({"Diagram_1.a59"}), std::vector<double>{60});
        }
        const auto placed = g.Nodes().Count();
        ASSERT_TRUE(f.form->UndoCommand().CanExecute());
        while (f.form->UndoCommand().CanExecute()) f.form->UndoCommand().Execute();
        EXPECT_EQ(g.Nodes().Count(), opened);
        EXPECT_EQ(f.StopValuesOf({"Diagram_1.b4"}), std::vector<double>{-1});
        while (f.form->RedoCommand().CanExecute()) f.form->RedoCommand().Execute();
        EXPECT_EQ(g.Nodes().Count(), placed);
        Settle();
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});
        EXPECT_EQ(f.StopValuesOf({"Diagram_1.b4"}), std::vector<double>{5});
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects::SampleTesting
