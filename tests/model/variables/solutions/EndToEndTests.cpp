// A model edited through the variable layer only, end to end: items of one diagram added through
// a logged name list, equation texts logged as undoable steps, problems kept as tasks by a binder
// in the role of the model nodes, the simulation run in parallel, and everything undone and redone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../results/ResultTesting.h"
#include "../results/StopValues.h"
#include "model/TestTree.h"
#include "model/actions/ActionLogger.h"
#include "model/names/LoggingNameList.h"
#include "model/tasks/TaskServer.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/equations/VariableEquation.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/models/VariableBuiltIns.h"
#include "model/variables/solutions/Solution.h"

namespace Tarnwell::Solutions {
namespace {

namespace V = Names::Variables;
namespace Q = ::Simulation::Quendel;
using Names::INamed;
using Names::Testing::TestItem;

// The root of the model. Its name collections are given no logger, so adding the diagram here is
// not an undoable step; only changes to the diagram's own list and the equation texts are logged.
class Project : public TestItem, public Names::INameSystem {
public:
    Project() : TestItem("Model") {}
    Names::INameCollection& Subnames() override { return subnames_; }
    Names::INameCollection& Subdomains() override { return subdomains_; }
    Names::NameSet& Names() { return subnames_; }

private:
    Names::NameSet subnames_;
    Names::NameList subdomains_;
};

// A diagram whose items come and go through the undo log.
class Diagram : public TestItem, public Names::INameSpace {
public:
    Diagram(const std::string& name, Actions::IActionLogger& logger) : TestItem(name), subnames_(&logger) {}
    Names::INameCollection& Subnames() override { return subnames_; }
    Names::LoggingNameList& List() { return subnames_; }

private:
    Names::LoggingNameList subnames_;
};

// A task source that stands for an item.
class ItemSource final : public Tasks::TaskObject {
public:
    explicit ItemSource(INamed& item) : item_(&item) {}
    std::string ToString() const override { return item_->GetName().Text(); }

private:
    INamed* item_;
};

// Declared ahead because TextAction points to a Binder while Binder creates TextActions; the
// bodies of Undo and Redo need the full Binder and so stand after it.
class Binder;

// An equation text change as one undoable step: the equation of the item, found again through
// the binder, takes the state before or after.
class TextAction final : public Actions::Action {
public:
    TextAction(Binder& binder, INamed& item, std::unique_ptr<V::VariableEquationState> before,
               std::unique_ptr<V::VariableEquationState> after)
        : binder_(&binder), item_(&item), before_(std::move(before)), after_(std::move(after)) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "Edit equation"; }

private:
    Binder* binder_;
    // Not owned. The item must outlive the logged action, also while undo has taken it out of the
    // diagram; EndToEnd::items keeps it alive.
    INamed* item_;
    std::unique_ptr<V::VariableEquationState> before_, after_;
};

// In the role of the model nodes: one equation per item of the diagram, one Error/High task per
// problem (the equation's text exception, a variable that reads a missing name).
class Binder {
public:
    Binder(BasicSolution& solution, Diagram& diagram, Actions::ActionLogger& logger)
        : solution_(&solution), diagram_(&diagram), logger_(&logger) {
        // Only names added from now on get a node; items already in the list are not visited.
        // Redoing an addition raises the same event and so builds a new node.
        added_ = Events::Subscribe<Names::IndexedNameEventArgs, Names::INameList>(
            diagram.List(), &Names::INameList::AddNameAdded, &Names::INameList::RemoveNameAdded,
            [this](Names::IndexedNameEventArgs& e) { Attach(*e.Item); });
    }
    // Calls Drop and not Leave, because Leave erases from the map that this loop walks through.
    ~Binder() {
        for (auto& [item, node] : nodes_) Drop(*node);
    }

    // The logged edit of an equation text.
    void SetText(INamed& item, const std::string& text) {
        // The item must have a node: at() throws for one that is not in the diagram.
        V::VariableEquation& e = *nodes_.at(&item)->equation;
        // The state before has to be taken ahead of SetText. The action is logged with the edit
        // already made, so Redo first runs only after an Undo.
        auto before = e.CreateState();
        e.SetText(text);
        logger_->Log(std::make_shared<TextAction>(*this, item, std::move(before), e.CreateState()));
    }
    // Null when the item has no node, for example after its addition was undone; the text actions
    // then restore nothing.
    V::VariableEquation* EquationOf(INamed& item) {
        auto it = nodes_.find(&item);
        return it == nodes_.end() ? nullptr : it->second->equation.get();
    }
    std::vector<std::string> Problems() const {
        std::vector<std::string> texts;
        for (Tasks::ITask* t : solution_->TaskList().begin() == solution_->TaskList().end()
                                   ? std::vector<Tasks::ITask*>{}
                                   : std::vector<Tasks::ITask*>(solution_->TaskList().begin(), solution_->TaskList().end()))
            texts.push_back(t->ToString());
        return texts;
    }

private:
    struct Node {
        INamed* item;
        V::Variable* variable;
        std::unique_ptr<V::VariableEquation> equation;
        // Each is null while its problem is absent, and otherwise is the very task that stands in
        // the solution's list.
        std::shared_ptr<Tasks::ITask> syntax, connection;
        Tasks::TaskObjectPtr source;
        Events::Subscription exception, connected, leaving;
    };

    void Attach(INamed& item) {
        V::VariableSpace* space = solution_->GetVariableSystem().Spaces().Item(diagram_);
        V::Variable* v = space ? space->Variables().Item(&item) : nullptr;
        // The variable must exist by the time the binder hears of the name. On failure the macro
        // returns from Attach alone, leaving the item without a node.
        ASSERT_NE(v, nullptr);
        auto node = std::make_unique<Node>();
        node->item = &item;
        node->variable = v;
        node->source = std::make_shared<ItemSource>(item);
        node->equation = V::New<V::VariableEquation>(*v);
        node->equation->Activate();
        // The handlers keep this plain pointer. It stays valid after the move below, since the map
        // takes over the unique_ptr and the Node itself does not change its address.
        Node* n = node.get();
        node->exception = node->equation->Events().Subscribe(V::VariableEquationEvent::TextExceptionChanged,
                                                             [this, n](V::VariableEquationEventArgs&) { Update(*n); });
        node->connected = v->Subscribe(V::ElementEvent::ConnectedChanged, [this, n](V::ElementEventArgs&) { Update(*n); });
        node->leaving = v->Subscribe(V::ElementEvent::Deactivating, [this, n](V::ElementEventArgs&) { Leave(*n); });
        nodes_[&item] = std::move(node);
        // Reads the initial state, as the handlers report later changes only. A variable that is
        // unconnected from the start gets its task here.
        Update(*n);
    }
    void Leave(Node& n) {
        // Copied out first, because the erase destroys the node that n refers to.
        INamed* item = n.item;
        Drop(n);
        nodes_.erase(item);
    }
    void Drop(Node& n) {
        Keep(n.syntax, false, "");
        Keep(n.connection, false, "");
        // The subscriptions end before the equation is deactivated, so no event raised by that can
        // reach Update with a node half taken apart or put a removed task back.
        n.exception.Reset();
        n.connected.Reset();
        n.leaving.Reset();
        n.equation->Deactivate();
        n.equation.reset();
    }
    // Either event checks both problems again. That is harmless, because Keep changes nothing when
    // the task already matches the problem.
    void Update(Node& n) {
        const std::string message = n.equation->TextExceptionMessage();
        Keep(n.syntax, !message.empty(), message, n.source);
        Keep(n.connection, !n.variable->IsConnected(), "Unconnected variable", n.source);
    }
    // Brings one task in line with one problem: no problem removes the task, a new problem adds
    // one, and a changed message rewrites the text of the existing task. The source matters only
    // when a task is added, so Drop can leave it out.
    void Keep(std::shared_ptr<Tasks::ITask>& task, bool problem, const std::string& text, Tasks::TaskObjectPtr source = nullptr) {
        if (!problem) {
            if (task) solution_->TaskList().Remove(task.get());
            task.reset();
        } else if (!task) {
            task = solution_->TaskList().Add(Tasks::TaskCategory::Error, Tasks::TaskPriority::High, std::move(source), Tasks::MakeTaskText(text));
        } else if (task->Text()->ToString() != text) {
            task->SetText(Tasks::MakeTaskText(text));
        }
    }

    BasicSolution* solution_;
    Diagram* diagram_;
    Actions::ActionLogger* logger_;
    std::map<INamed*, std::unique_ptr<Node>> nodes_;
    Events::Subscription added_;
};

void TextAction::Undo() {
    Action::Undo();
    // Restores the equation directly and not through SetText, so undoing logs no new step. The
    // equation is looked up each time because undoing and redoing an addition replaces the
    // equation object.
    if (V::VariableEquation* e = binder_->EquationOf(*item_)) before_->Restore(*e);
}
void TextAction::Redo() {
    Action::Redo();
    if (V::VariableEquation* e = binder_->EquationOf(*item_)) after_->Restore(*e);
}

// The logger is declared before the diagram, whose list refers to it, so it is built first and
// destroyed last.
struct EndToEnd {
    Actions::ActionLogger logger;
    Project project;
    Diagram diagram{"d", logger};
    std::vector<std::unique_ptr<TestItem>> items;
    std::unique_ptr<BasicSolution> solution = BasicSolution::Make(project);
    std::unique_ptr<Binder> binder;
    std::shared_ptr<Results::Testing::Monitor> monitor = std::make_shared<Results::Testing::Monitor>();

    EndToEnd() {
        solution->GetVariableSystem().Activate();
        solution->ResultSystem().Activate();
        diagram.SetParent(&project);
        project.Names().Add(&diagram);
        // Made once the systems are active and the diagram is in the project, since Attach looks
        // for the diagram's variable space.
        binder = std::make_unique<Binder>(*solution, diagram, logger);
        // Setup must leave no steps behind, as the test counts the undo steps exactly.
        logger.Clear();
    }
    ~EndToEnd() {
        // The binder goes first: its Drop still uses the solution's task list and the equations on
        // its variables.
        binder.reset();
        solution.reset();
        // Walks over a copy, because Remove changes the list.
        for (INamed* n : diagram.List().ToVector()) diagram.List().Remove(n);
        project.Names().Remove(&diagram);
    }
    TestItem& Add(const std::string& name) {
        items.push_back(std::make_unique<TestItem>(name));
        // The parent is set before the item joins the list, so handlers of the added name already
        // see it in place.
        items.back()->SetParent(&diagram);
        diagram.List().Add(items.back().get());
        return *items.back();
    }
    Results::ResultSimulation& Simulation() { return *solution->ResultSystem().Simulation(); }
    // Eight runs of the model as it is now; x at the stop time of each.
    std::vector<double> Run(INamed& x, const std::function<void()>& whileRunning = nullptr) {
        auto values = std::make_shared<Results::Testing::StopValues>(solution->Translator().ToCompUnit(x)->GetEncodedName());
        auto task = std::make_shared<Results::ResultTask>();
        task->Experiment.Specs = Q::Specs{0, 5, 0.5, Q::Method::Euler, Q::SimpleGenerator{}};
        task->Experiment.RunCount = 8;
        task->Experiment.Verbose = false;
        task->Providers = {values};
        solution->ResultProjector().PrepareSimulation();
        Results::ResultProcess& p = Simulation().GenerateProcess(monitor, 0);
        p.Start(task, 8, 0);
        // Called after the start and before the waiting loop, so an edit made here comes after the
        // model was prepared for this process.
        if (whileRunning) whileRunning();
        while (p.IsRunning()) {
            monitor->Wait();
            monitor->Pump();
        }
        return values->Values();
    }
};

TEST(EndToEnd, AModelEditedThroughTheVariableLayerRunsAndUndoesCompletely) {
    EndToEnd m;
    V::VariableSystem& variables = m.solution->GetVariableSystem();
    // The same start, stop, step and run count as Run puts into its specs.
    V::VariableBuiltIns::SetBuiltIn(variables, "starttime", 0.0);
    V::VariableBuiltIns::SetBuiltIn(variables, "stoptime", 5.0);
    V::VariableBuiltIns::SetBuiltIn(variables, "dt", 0.5);
    V::VariableBuiltIns::SetBuiltIn(variables, "runCount", std::int32_t{8});

    TestItem& k = m.Add("k");
    // "outflow" is a reserved word of the language: an equation cannot name it, so the flow is "drain".
    TestItem& outflow = m.Add("drain");
    TestItem& x = m.Add("x");
    m.binder->SetText(k, "0.2 +");
    m.binder->SetText(outflow, "k * x");
    m.binder->SetText(x, "integ(-drian, 50)");
    // The name in the last brackets comes from ItemSource. Only the misspelt "drian" leaves a
    // variable unconnected: "drain" reads k, which exists although its own text is incomplete.
    EXPECT_EQ(m.binder->Problems(), (std::vector<std::string>{"Incomplete expression (position: 5) (k)", "Unconnected variable (x)"}));
    EXPECT_FALSE(m.Simulation().IsReady());

    m.binder->SetText(k, "0.2");
    m.binder->SetText(x, "integ(-drain, 50)");
    EXPECT_EQ(m.binder->Problems(), std::vector<std::string>{});
    EXPECT_TRUE(m.Simulation().IsReady());

    // An edit while the runs go does not reach them; the next start retranslates.
    const std::vector<double> first = m.Run(x, [&] { m.binder->SetText(k, "0.5"); });
    ASSERT_EQ(first.size(), 8u);
    // Ten Euler steps of 0.5 with k = 0.2 each multiply x by 1 - 0.2 * 0.5 = 0.9, and 50 * 0.9^10
    // = 17.433922005. With the edited k = 0.5 the factor is 0.75.
    for (double v : first) EXPECT_NEAR(v, 17.433922005, 1e-9);
    for (double v : m.Run(x)) EXPECT_NEAR(v, 50 * std::pow(0.75, 10), 1e-9);

    int steps = 0;
    for (; m.logger.CanUndo(); ++steps) m.logger.Undo();
    EXPECT_EQ(steps, 9);  // three items, five texts, the edit made during the runs
    EXPECT_EQ(m.diagram.List().Count(), 0);
    // Undoing the additions takes the variables away too, and each one leaving makes the binder
    // drop its node and tasks.
    EXPECT_EQ(m.solution->GetVariableSystem().Variables().Count(), 0);
    EXPECT_EQ(m.solution->TaskList().Count(), 0);
    while (m.logger.CanRedo()) m.logger.Redo();
    EXPECT_TRUE(m.binder->Problems().empty());
    // Redo ends with k at "0.5", the last logged edit, so the factor is 0.75 again.
    for (double v : m.Run(x)) EXPECT_NEAR(v, 50 * std::pow(0.75, 10), 1e-9);
}

}  // namespace
}  // namespace Tarnwell::Solutions
