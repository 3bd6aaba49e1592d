/*
 * Builds the project and main window that user-interface tests run against. The project switches
 * on its solution's systems and name server, and creates diagrams without leaving undo steps. The
 * host shows those graphs in a table and routes the table's popup requests through one shared
 * overlay, whose closing runs the pending finalization, frees the isolation and then notifies
 * claimants and subscribers.
 */
#include "support/TestHost.h"

#include <QVBoxLayout>
#include <algorithm>

#include "model/variables/results/ResultGraph.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::UI::Testing {

TestProject::TestProject() : TestItem("Model") {
    reg.SetActionLogger(&log);
    solution = Solutions::BasicSolution::Make(*this);
    solution->GetVariableSystem().Activate();
    solution->ResultSystem().Activate();
    server.Activate();
}

TestProject::~TestProject() {
    server.Deactivate();
    log.Clear();
    graphs.Clear();
    // Clears again because the graph list was built with this log and may record its own emptying.
    log.Clear();
    solution.reset();
}

std::shared_ptr<Graphs::Graph> TestProject::AddDiagram(const std::string& name) {
    Graphs::GraphPtr g = graphs.Builder().CreateGraph(Diagrams::Ids::Id::Gen());
    {
        // Silences the graph's own logger while naming; the list records to the project log, which
        // is suspended separately below.
        Actions::LoggingSuspension quiet(static_cast<Actions::IActionLogger&>(*g));
        g->SetName(Names::Name::FromText(name));
    }
    log.SuspendLogging();
    graphs.Add(g);
    log.ResumeLogging();
    return g;
}

Graphs::LoggingGraph& TestProject::Logging(const std::shared_ptr<Graphs::Graph>& g) {
    return dynamic_cast<Graphs::LoggingGraph&>(*g);
}

TestHost::TestHost(TestProject& project)
    : project_(project), window_(std::make_unique<QMainWindow>()), table_(std::make_unique<Documents::DiagramTable>()) {
    window_->resize(1100, 720);
    QMenu* file = window_->menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Simulation Specs..."));
    window_->menuBar()->addMenu(QStringLiteral("Edit"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_->TabControl());
    window_->setCentralWidget(central);
    popup_ = new Utils::OverlayPopup(central);
    table_->SetGraphs(&project_.graphs);
    menu_ = std::make_unique<Documents::DiagramTableMenu>();
    menu_->SetDiagramTable(table_.get());
    isolation_.Add(table_->TabControl());
    isolation_.Add(window_->menuBar());
    isolation_.Add(popup_);
    table_->PopupCalled() += Utils::PopupCallEventHandler([this](Utils::DocumentCallEventArgs& e) { Popup(e.Call); });
    popup_->Closed() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { OnPopupClosed(); });
}

TestHost::~TestHost() {
    // Without these resets isolation_ would be destroyed before the menu and table, being declared
    // after them. The menu goes first because it was given the table's pointer.
    menu_.reset();
    table_.reset();
}

void TestHost::Popup(PopupFiller filler) {
    popup_->SetOpen(false);
    if (filler) filler(*popup_);
    popup_->SetOpen(true);
    // Taken last, since closing a previous popup can reach OnPopupClosed, which releases the
    // popup's isolation.
    isolation_.SetIsolator(popup_);
}

void TestHost::PopupWithFinalization(PopupFiller filler, std::function<void()> finalization) {
    if (finalization_) {
        // Emptying the slot before the call keeps a callback that re-enters from running twice.
        auto pending = std::move(finalization_);
        finalization_ = nullptr;
        pending();
    }
    finalization_ = std::move(finalization);
    Popup(std::move(filler));
}

void TestHost::RemoveIsolationClaimant(Designer::IIsolationClaimant& editor) {
    std::erase(claimants_, &editor);
}

void TestHost::OnPopupClosed() {
    if (finalization_) {
        auto pending = std::move(finalization_);
        finalization_ = nullptr;
        pending();
    }
    if (isolation_.Isolator() == popup_) isolation_.SetIsolator(nullptr);
    else if (isolation_.Isolator()) throw InvalidOperationException("Another control holds the isolation");
    // Loops over a copy, so a claimant may add or remove entries in claimants_ while reclaiming.
    for (auto* c : std::vector<Designer::IIsolationClaimant*>(claimants_)) c->ReclaimIsolation();
    popupClosed_.Invoke(Events::EventArgs::Empty());
}

}  // namespace Tarnwell::UI::Testing
