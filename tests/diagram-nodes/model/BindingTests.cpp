/*
 * Puts equation nodes of a test project through edits of their text, label, links and graph, and
 * checks the variable, the consistency and the task list that result. A test builds a
 * ModelDiagram, makes nodes with Aux(name, equation) and joins them with Link(from, to), where the
 * equation of "to" is the one meant to use "from". TaskTexts() is the common probe, and an empty
 * list means that names, links and equations agree. State carries over from one step of a test to
 * the next, so steps can't be reordered freely. Tests of undo clear the log after their setup, so
 * that it holds just the edits under test.
 */
#include <gtest/gtest.h>

#include "ModelTesting.h"
#include "diagram-nodes/model/BoundEquation.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSystem.h"

#include <algorithm>

namespace Tarnwell::Testing {
namespace {

// No equation is passed to Aux, so the node is bound and has an equation object, but the one task
// still asks for a definition.
TEST(BindingTest, ANewAuxiliaryBindsThroughItsLabelAndShowsItsTask) {
    ModelDiagram d;
    auto a = d.Aux("a");
    ASSERT_NE(a->GetNamedNode(), nullptr);
    EXPECT_NE(a->GetVariable(), nullptr);
    ASSERT_NE(a->BoundEquation(), nullptr);
    EXPECT_EQ(Names::NamePath::ToString(a->ParameterName()), "a");
    EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{"0/1 The variable equation must be defined (Model.a)"}));
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

using Sfm::AuxiliaryNodeEntity;

// Walks one equation through its states: empty, unparsable, naming a missing variable, unlinked,
// linked, emptied again and out of the solution. Each stage starts from the state the one before
// it left.
TEST(BindingTest, TasksFollowTheEquation) {
    ModelDiagram d;
    auto a = d.Aux("a");
    // The pointer is kept to show that the task object outlives the change of problem: the same
    // task goes from "must be defined" to "syntactical error".
    Tasks::ITask* task = a->UndefinedTask();
    ASSERT_NE(task, nullptr);
    a->SetExpressionText("1 +");
    EXPECT_NE(a->GetExpressionException(), nullptr);
    EXPECT_EQ(a->UndefinedTask(), task);
    EXPECT_EQ(d.TaskTexts(),
              (std::vector<std::string>{"0/1 There is a syntactical error in the variable equation (Model.a)"}));
    a->SetExpressionText("b * 2");
    EXPECT_EQ(a->GetExpressionException(), nullptr);
    // Defined, so the unlinked name also makes the equation inconsistent.
    EXPECT_EQ(d.TaskTexts(),
              (std::vector<std::string>{"0/1 The variable has a reference to non-existent variable (Model.a)",
                                        "1/2 The variable equation is inconsistent (Model.a)"}));
    auto b = d.Aux("b", "3");
    // "a" now names b without a link: defined and connected, but inconsistent.
    std::vector<std::string> tasks = d.TaskTexts();
    EXPECT_EQ(tasks, (std::vector<std::string>{"1/2 The variable equation is inconsistent (Model.a)"}));
    // The link runs from b to a because a's equation "b * 2" uses b. With name and link both
    // present, the last task goes.
    d.Link(*b, *a);
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
    // Leaving the solution takes every task of the diagram's nodes.
    a->SetExpressionText("");
    // Emptying the text first gives the diagram a task again; without one, the empty list after
    // Leave would prove nothing. The link from b is still there, yet just the missing definition
    // is reported.
    EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{"0/1 The variable equation must be defined (Model.a)"}));
    d.project.Leave(*d.g);
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
    // The node still has its label and its equation, but outside the solution it has no variable.
    EXPECT_EQ(a->GetVariable(), nullptr);
}

// The two tasks of an unlinked, unknown name end separately: creating b ends the missing
// reference, and linking b to a ends the inconsistency.
TEST(BindingTest, ANodesProblemsComeAndGoApart) {
    ModelDiagram d;
    auto a = d.Aux("a", "b * 2");
    const std::string disconnected = "0/1 The variable has a reference to non-existent variable (Model.a)";
    const std::string inconsistent = "1/2 The variable equation is inconsistent (Model.a)";
    EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{disconnected, inconsistent}));
    EXPECT_TRUE(a->GetConsistencyIssue().has_value());
    // Kept to check that creating b leaves this very task in place, rather than removing it and
    // adding an equal one.
    Tasks::ITask* warning = a->InconsistentTask();
    ASSERT_NE(warning, nullptr);
    // One task goes while the other and the issue stay.
    auto b = d.Aux("b", "3");
    EXPECT_EQ(a->DisconnectedTask(), nullptr);
    EXPECT_EQ(a->InconsistentTask(), warning);
    EXPECT_TRUE(a->GetConsistencyIssue().has_value());
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{inconsistent});
    // Every problem goes, then new ones come.
    d.Link(*b, *a);
    EXPECT_EQ(a->InconsistentTask(), nullptr);
    EXPECT_EQ(a->GetConsistencyIssue(), std::nullopt);
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
    // The link from b stays while the text doesn't parse, and the only task is the syntax error.
    // Restoring "b * 2" therefore needs no new link to be consistent again.
    a->SetExpressionText("b +");
    ASSERT_NE(a->UndefinedTask(), nullptr);
    EXPECT_EQ(d.TaskTexts(),
              std::vector<std::string>{"0/1 There is a syntactical error in the variable equation (Model.a)"});
    a->SetExpressionText("b * 2");
    EXPECT_EQ(a->UndefinedTask(), nullptr);
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
    // A link the equation doesn't use is as inconsistent as a used name without a link: "b * 2"
    // says nothing of c.
    d.Link(*d.Aux("c", "1"), *a);
    EXPECT_NE(a->InconsistentTask(), nullptr);
    EXPECT_TRUE(a->GetConsistencyIssue().has_value());
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{inconsistent});
}

// The state is 0 when the links match the names in the equation and 2 when they don't. Here "b"
// with a link from b gives 0, a further link from c gives 2, and the text "b + c" gives 0 again.
TEST(BindingTest, DuplicatedLinksWarnAndAMissingNameIsInconsistent) {
    ModelDiagram d;
    auto b = d.Aux("b", "1");
    auto c = d.Aux("c", "2");
    auto a = d.Aux("a", "b");
    d.Link(*b, *a);
    EXPECT_EQ(a->GetConsistencyState(), 0);
    auto link = d.Link(*c, *a);
    EXPECT_EQ(a->GetConsistencyState(), 2);
    EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{"1/2 The variable equation is inconsistent (Model.a)"}));
    // A second link from b into a is refused; one the other way is allowed.
    EXPECT_FALSE(link->CanConnect(b.get(), a.get()));
    EXPECT_TRUE(link->CanConnect(a.get(), b.get()));
    a->SetExpressionText("b + c");
    EXPECT_EQ(a->GetConsistencyState(), 0);
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
}

TEST(BindingTest, ATextChangeIsOneUndoStepAndTheSameTextLogsNothing) {
    ModelDiagram d;
    auto a = d.Aux("a", "1");
    // Drops the records of creating the node, so that CanUndo() can later tell whether the edit
    // was a single step.
    d.project.Log().Clear();
    a->SetExpressionText("2");
    // One edit may write several records, so the number is stored and compared instead of being
    // fixed in the test.
    const int after = d.project.Log().Count();
    EXPECT_GT(after, 0);
    a->SetExpressionText("2");
    EXPECT_EQ(d.project.Log().Count(), after);
    EXPECT_EQ(d.project.Records().front(), "Changing the expression");
    d.project.Log().Undo();
    // The node's expression and the text of its bound equation are read separately, since undo has
    // to take both back.
    EXPECT_EQ(a->GetExpression(), "1");
    EXPECT_EQ(a->BoundEquation()->Text(), "1");
    // Undo keeps the records for redo, so the count doesn't fall. That nothing is left to undo
    // shows that all records of the edit went in one step.
    EXPECT_EQ(d.project.Log().Count(), after);
    EXPECT_FALSE(d.project.Log().CanUndo());
    d.project.Log().Redo();
    EXPECT_EQ(a->GetExpression(), "2");
}

TEST(BindingTest, ANodeBindsInAnyOrderOfLabelAttachmentAndSolution) {
    // Read from a file into a graph outside the project, then joined: the last event binds.
    ModelDiagram d;
    auto a = d.Aux("a", "b + 1");
    auto b = d.Aux("b", "2");
    d.Link(*b, *a);
    const std::string text = WriteGraphText(*d.g);
    ModelDiagram e("Other");
    // The graph is made by the other project's builder but isn't joined yet, so reading fills it
    // while its nodes are outside any solution.
    auto g = std::static_pointer_cast<Diagrams::Graphs::LoggingGraph>(
        e.project.Graphs().Builder().CreateGraph("copy"));
    ReadGraphText(*g, text);
    g->SetName(Names::Name::FromText("Copy"));
    std::shared_ptr<AuxiliaryNodeEntity> read;
    // The node is looked up by its expression: "b + 1" tells the copy of a from the copy of b,
    // whose text is "2".
    for (const auto& n : g->InternalNodes().ToVector())
        if (auto* aux = dynamic_cast<AuxiliaryNodeEntity*>(n.get()))
            if (aux->GetExpression() == "b + 1") read = std::static_pointer_cast<AuxiliaryNodeEntity>(aux->shared_from_this());
    ASSERT_NE(read, nullptr);
    // Label, text and link have been read by now; only the solution is lacking, and that alone
    // keeps the variable null.
    EXPECT_EQ(read->GetVariable(), nullptr);
    e.project.Join(g);
    EXPECT_NE(read->GetVariable(), nullptr);
    EXPECT_EQ(read->GetExpressionException(), nullptr);
    // The single input is b, so the link that was read counts as well as one drawn by hand.
    EXPECT_EQ(read->GetInputParameters().Count(), 1);
    EXPECT_EQ(e.TaskTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

// Pasting goes through a buffer graph, as with a clipboard. Names already taken in the target are
// numbered, and equations inside the pasted set follow the new names.
TEST(BindingTest, APastedPairNamesItsRenumberedVariables) {
    ModelDiagram d;
    auto b = d.Aux("b", "1");
    auto a = d.Aux("a", "b + 1");
    d.Link(*b, *a);
    auto buffer = std::make_shared<Diagrams::Graphs::Graph>("buffer");
    Diagrams::Graphs::CopyResult first = d.g->Nodes().Copy();
    buffer->Nodes().AddGraph(first.Copies, first.Relations);
    // The buffer's content is copied again instead of being moved, so the buffer keeps its nodes
    // for the second paste below.
    Diagrams::Graphs::CopyResult pasted = buffer->Nodes().Copy();
    d.g->Nodes().AddGraph(pasted.Copies, pasted.Relations);
    std::vector<std::string> expressions;
    // The copies also hold nodes that aren't auxiliaries, such as the labels, and the cast skips
    // them.
    for (const auto& n : pasted.Copies)
        if (auto* aux = dynamic_cast<Sfm::AuxiliaryNodeEntity*>(n.get())) {
            expressions.push_back(Names::NamePath::ToString(aux->ParameterName()) + " = " + aux->GetExpression());
            EXPECT_NE(aux->GetVariable(), nullptr);
        }
    // The order of the copies isn't part of what is tested, so the results are sorted before they
    // are compared.
    std::sort(expressions.begin(), expressions.end());
    EXPECT_EQ(expressions, (std::vector<std::string>{"a_2 = b_2 + 1", "b_2 = 1"}));
    // Only the pasted equation is rewritten; the original still names the original b.
    EXPECT_EQ(a->GetExpression(), "b + 1");
    // Into a diagram where the names are free the text stays.
    ModelDiagram e("Other");
    Diagrams::Graphs::CopyResult again = buffer->Nodes().Copy();
    e.g->Nodes().AddGraph(again.Copies, again.Relations);
    for (const auto& n : again.Copies)
        if (auto* aux = dynamic_cast<Sfm::AuxiliaryNodeEntity*>(n.get()))
            if (Names::NamePath::ToString(aux->ParameterName()) == "a") {
                EXPECT_EQ(aux->GetExpression(), "b + 1");
            }
    EXPECT_EQ(e.TaskTexts(), std::vector<std::string>{});
}

// Both names exist and both links match, so neither node is undefined, disconnected or
// inconsistent. What remains is that a needs b and b needs a, which is reported once for each
// node.
TEST(BindingTest, ACycleIsDefinedAndConnectedButUnresolved) {
    ModelDiagram d;
    auto a = d.Aux("a", "b");
    auto b = d.Aux("b", "a");
    d.Link(*a, *b);
    d.Link(*b, *a);
    EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{"0/2 The variable cannot be resolved (Model.a)",
                                                        "0/2 The variable cannot be resolved (Model.b)"}));
    Tasks::ITask* task = a->UnresolvedTask();
    // A constant breaks the cycle, so b resolves through a. The link from b into a is now unused,
    // which leaves a inconsistent.
    a->SetExpressionText("1");
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{"1/2 The variable equation is inconsistent (Model.a)"});
    a->SetExpressionText("");
    EXPECT_EQ(a->UndefinedTask() != nullptr, true);
    (void)task;
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

TEST(DescriptionTest, EachEditIsOneStepAndTheSameTextLogsNothing) {
    ModelDiagram d;
    auto a = d.Aux("a", "1");
    d.project.Log().Clear();
    int raised = 0;
    // The handler counts how often the event is raised. Three calls with two different texts must
    // give 2, as the repeated "second" changes nothing.
    a->Event(Names::Variables::VariableModelEvent::DescriptionChanged) +=
        Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++raised; });
    a->SetDescriptionText("first");
    a->SetDescriptionText("second");
    const int count = d.project.Log().Count();
    a->SetDescriptionText("second");
    EXPECT_EQ(d.project.Log().Count(), count);
    EXPECT_EQ(raised, 2);
    // Two undos go back through "first" to the empty description, and then nothing is left: one
    // step for each real edit.
    d.project.Log().Undo();
    EXPECT_EQ(a->GetDescription(), "first");
    d.project.Log().Undo();
    EXPECT_EQ(a->GetDescription(), "");
    EXPECT_FALSE(d.project.Log().CanUndo());
}

TEST(NameLabelTest, ARenameCompletesTheVariableGraphOnceAndRenamesTheParameter) {
    ModelDiagram d;
    auto a = d.Aux("a", "1");
    auto b = d.Aux("b", "a + 1");
    d.Link(*a, *b);
    auto& system = d.project.Solution().GetVariableSystem();
    int renamed = 0;
    a->AddParameterRenamed(Names::Parameters::ParameterRenameHandler([&](Names::Parameters::ParameterRenameArgs&) { ++renamed; }));
    // The count is read before the rename and compared after it, so the test needs no fixed
    // number. A rename has to leave the variable graph as complete as it found it.
    const int incomplete = system.IncompleteCount();
    a->GetNamedNode()->SetName(Names::Name::FromText("alpha"));
    EXPECT_EQ(system.IncompleteCount(), incomplete);
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(Names::NamePath::ToString(a->ParameterName()), "alpha");
    // The equation that uses it follows, without an undo record of its own text.
    EXPECT_EQ(b->GetExpression(), "alpha + 1");
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
}

// A label that is bound to a node shows that node's variable in the model text; a label on its own
// shows just a name.
TEST(NameLabelTest, TheModelTextNodeOfALabelDependsOnItsBindingNode) {
    ModelDiagram d;
    auto a = d.Aux("a", "1");
    auto* label = static_cast<Sfm::NameNode*>(a->GetNamedNode());
    auto block = label->GetModelNode();
    EXPECT_NE(dynamic_cast<UI::Models::VariableModelNode*>(block.get()), nullptr);
    EXPECT_EQ(label->GetVariableModel(), static_cast<Names::Variables::VariableModel*>(a.get()));
    // Made by the factory and put into no graph, so there is no node whose variable it could show.
    auto lone = std::static_pointer_cast<Sfm::NameNode>(Sfm::NameNodeFactory::Instance().Create());
    EXPECT_NE(dynamic_cast<UI::Models::NamedModelNode*>(lone->GetModelNode().get()), nullptr);
    EXPECT_EQ(lone->GetVariableModel(), nullptr);
    // The text node is disposed here, while the label it was made for is still alive in the
    // diagram.
    block->Dispose();
}

TEST(BindingTest, DeletingAUsedVariableDisconnectsAndUndoRestores) {
    ModelDiagram d;
    auto b = d.Aux("b", "1");
    auto a = d.Aux("a", "b + 1");
    d.Link(*b, *a);
    // The relation runs from a to the label of b, not to b itself, because the label is what
    // carries the name.
    EXPECT_TRUE(a->Relations().ContainsTarget(Diagrams::Equations::Nodes::EquationNode::ExpressionToParameter(),
                                              *b->GetNamedNode()));
    d.project.Log().Clear();
    // Deletes through the selection, so that everything belonging to the deletion lands in the log
    // as one step.
    d.g->SelectedNodes().AddRange({b});
    d.g->SelectedNodes().Delete();
    EXPECT_EQ(b->GetGraph(), nullptr);
    std::vector<std::string> tasks = d.TaskTexts();
    std::sort(tasks.begin(), tasks.end());
    EXPECT_EQ(tasks,
              (std::vector<std::string>{"0/1 The variable has a reference to non-existent variable (Model.a)",
                                        "1/2 The variable equation is inconsistent (Model.a)"}));
    // One undo must bring back the node, its label and its link. The empty task list below covers
    // all three, since a missing name or link would show up as a task.
    d.project.Log().Undo();
    EXPECT_EQ(b->GetGraph(), d.g.get());
    EXPECT_EQ(a->GetExpression(), "b + 1");
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

// Here the label comes last: the node is already in the graph and has its equation, and the
// arrival of the label completes the binding.
TEST(BindingTest, ALabelBoundAfterTheNodeIsAttachedBindsIt) {
    ModelDiagram d;
    auto a = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
    d.g->Nodes().Add(a);
    a->SetExpressionText("1");
    // The graph and the text alone aren't enough. Without a label there is neither a variable nor
    // a parameter name.
    EXPECT_EQ(a->GetVariable(), nullptr);
    EXPECT_EQ(a->ParameterName(), nullptr);
    auto label = std::static_pointer_cast<Sfm::NameNodeEntity>(Sfm::NameNodeFactory::Instance().Create());
    // The text is set before the label joins the graph, so the node gets the finished name when it
    // binds.
    label->GetLabelLayer().SetText("late");
    int renamed = 0;
    a->AddParameterRenamed(Names::Parameters::ParameterRenameHandler([&](Names::Parameters::ParameterRenameArgs&) { ++renamed; }));
    // Label and relation are added in one call, because it is the relation that ties the label to
    // the node.
    d.g->Nodes().AddGraph({label}, {Diagrams::Graphs::Relation(Sfm::AuxiliaryNode::AuxiliaryWithName(), *a, *label)});
    EXPECT_EQ(a->GetNamedNode(), label.get());
    EXPECT_NE(a->GetVariable(), nullptr);
    // Going from no name to "late" counts as one rename for the listeners.
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(Names::NamePath::ToString(a->ParameterName()), "late");
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

// A name an equation waits for comes by a rename: the rename's step records the equation's state
// first and its deactivation last, so that undo takes the name away again with the equation quiet
// and then gives it back its state; afterwards it still follows renames.
TEST(BindingTest, ANameThatComesBackByARenameIsRecordedInTheRenamesStep) {
    ModelDiagram d;
    auto x = d.Aux("x", "5");
    auto y = d.Aux("y", "z * 2");
    const std::vector<std::string> disconnected = {"0/1 The variable has a reference to non-existent variable (Model.y)",
                                                   "1/2 The variable equation is inconsistent (Model.y)"};
    EXPECT_EQ(d.TaskTexts(), disconnected);
    // Leaves the rename as the only step in the log, so that the first and last records checked
    // below belong to it.
    d.project.Log().Clear();
    x->GetNamedNode()->SetName(Names::Name::FromText("z"));
    const std::vector<std::string> records = d.project.Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), "Restoring variable y");
    EXPECT_EQ(records.back(), "Deactivating variable y");
    // The name z now exists, which ends the missing reference, but no link was drawn from x to y,
    // so the inconsistency stays.
    const std::vector<std::string> connected = {"1/2 The variable equation is inconsistent (Model.y)"};
    EXPECT_EQ(d.TaskTexts(), connected);
    // The second round shows that an undo and redo leave the step fit to be replayed again with
    // the same result.
    for (int round = 0; round < 2; ++round) {
        d.project.Log().Undo();
        EXPECT_EQ(x->GetNamedNode()->GetName().Text(), "x");
        EXPECT_TRUE(y->BoundEquation()->IsActive());
        EXPECT_EQ(y->GetExpression(), "z * 2");
        std::vector<std::string> tasks = d.TaskTexts();
        std::sort(tasks.begin(), tasks.end());
        EXPECT_EQ(tasks, disconnected);
        d.project.Log().Redo();
        EXPECT_TRUE(y->BoundEquation()->IsActive());
        EXPECT_EQ(d.TaskTexts(), connected);
    }
    // After the replays y still follows its variable: renaming z to w turns "z * 2" into "w * 2".
    x->GetNamedNode()->SetName(Names::Name::FromText("w"));
    EXPECT_EQ(y->GetExpression(), "w * 2");
}

}  // namespace
}  // namespace Tarnwell::Testing
