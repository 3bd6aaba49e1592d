#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "HeapCounter.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/names/Name.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"

namespace Tarnwell::UI::Projects::ShellTesting {
namespace {

namespace HeapCounter = Tarnwell::Testing::HeapCounter;
namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;

Diagrams::Controls::DiagramComponent& Shown(G::Node& n) {
    return dynamic_cast<Diagrams::Controls::IDiagramNode&>(n).DiagramComponent();
}

std::shared_ptr<Sfm::AuxiliaryNodeEntity> PlaceAuxiliary(G::Graph& g, double x, double y) {
    auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

// File > New on a shown form keeps nothing of the models it drops: once the first rounds have
// filled what the process keeps once (caches, hash tables), a round leaves the heap where it was.
// What a round keeps is taken as the median over ten rounds, so that a timer of Qt's or another
// thread allocating now and then does not count. Each diagram's design toolbar used to leave its
// icons' pixmaps in Qt's process-wide cache: about 4 KB more with every round.
TEST_F(ShellTest, FileNewTenTimesLeavesTheHeapFlat) {
    form->Window().resize(1200, 800);
    form->Window().show();
    form->File().OpenMany({});
    auto round = [this] {
        form->File().New();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (int i = 0; i < 5; ++i) round();
    std::vector<std::int64_t> kept;
    {
        HeapCounter::Scope counting;
        std::int64_t before = 0;
        for (int i = 0; i < 10; ++i) {
            round();
            kept.push_back(HeapCounter::Live() - before);
            before = HeapCounter::Live();
        }
    }
    EXPECT_EQ(form->Diagrams().Count(), 3);
    std::sort(kept.begin(), kept.end());
    EXPECT_LT(kept[kept.size() / 2], 512) << "bytes a round of File > New keeps";
    form->Window().hide();
}

// The pages of a dropped model let go of every node they showed, whoever still holds the nodes:
// a node changed afterwards reaches no page, editor or index of the old model (under ASan a
// handler left behind is a use after free), and the new model is shown and edited as usual, its
// steps undone and redone. The diagram is long enough that its removal walks the nodes in ranges,
// with some selected and some linked.
TEST_F(ShellTest, FileNewLetsGoOfTheShownNodesAndTheNewModelIsEdited) {
    form->Window().resize(1200, 800);
    form->Window().show();
    form->File().OpenMany({});
    std::vector<std::shared_ptr<G::Node>> old;
    std::vector<std::shared_ptr<Sfm::AuxiliaryNodeEntity>> auxiliaries;
    {
        G::Graph& g = *form->Diagrams().DiagramPageAt(0)->Graph();
        std::shared_ptr<Sfm::AuxiliaryNodeEntity> previous;
        for (int i = 0; i < 120; ++i) {
            auto aux = PlaceAuxiliary(g, 40.0 + 60 * (i % 12), 40.0 + 60 * (i / 12));
            old.push_back(aux);
            auxiliaries.push_back(aux);
            if (previous) {
                auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
                g.Prototypes().Add(link);
                link->SetSourceNode(previous.get());
                link->SetTargetNode(aux.get());
                link->SetPrototype(false);
                old.push_back(link);
            }
            previous = aux;
        }
        for (std::size_t i = 0; i < old.size(); i += 3) g.SelectedNodes().Add(old[i]);
        QApplication::processEvents();
        for (const auto& n : old) ASSERT_NE(Shown(*n).Diagram(), nullptr);
    }
    form->File().New();
    if (auto* question = OverlayAs<Utils::YesNoControl>()) QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Tabs(), (QStringList{"Diagram 1", "Diagram 2", "Diagram 3"}));
    EXPECT_FALSE(form->ActionLog().CanUndo());
    for (const auto& n : old) {
        EXPECT_EQ(n->GetGraph(), nullptr);
        EXPECT_EQ(Shown(*n).Diagram(), nullptr);
        Shown(*n).Invalidate();
    }
    for (const auto& aux : auxiliaries) aux->SetLocation({900, 900});
    QApplication::processEvents();

    G::Graph& fresh = *form->Diagrams().DiagramPageAt(0)->Graph();
    auto aux = PlaceAuxiliary(fresh, 100, 100);
    aux->GetNamedNode()->SetName(Names::Name::FromText("fresh"));
    QApplication::processEvents();
    EXPECT_NE(Shown(*aux).Diagram(), nullptr);
    const auto placed = fresh.Nodes().Count();
    ASSERT_GT(placed, 0);
    ASSERT_TRUE(form->UndoCommand().CanExecute());
    while (form->UndoCommand().CanExecute()) form->UndoCommand().Execute();
    EXPECT_EQ(fresh.Nodes().Count(), 0);
    ASSERT_TRUE(form->RedoCommand().CanExecute());
    while (form->RedoCommand().CanExecute()) form->RedoCommand().Execute();
    ASSERT_EQ(fresh.Nodes().Count(), placed);
    std::shared_ptr<Sfm::AuxiliaryNodeEntity> back;
    for (const auto& n : fresh.InternalNodes().ToVector()) {
        EXPECT_NE(Shown(*n).Diagram(), nullptr);
        if (auto a = std::dynamic_pointer_cast<Sfm::AuxiliaryNodeEntity>(n)) back = a;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNamedNode()->GetName().Text(), "fresh");
    QApplication::processEvents();
    form->Window().hide();
}

}  // namespace
}  // namespace Tarnwell::UI::Projects::ShellTesting
