/*
 * Checks a chart node placed in a project: its plot settings, its plotted variables and its axes,
 * through edits, undo, XML and copying. A recurring rule is that a template fits one plot type and
 * one list of variables, so changing either drops it, and a single undo step brings back both.
 * Most tests clear the project's log after their setup, so that the steps and records they look at
 * come from the edit under test. The axis tests at the end show when axes are written and how
 * those read are matched to the plotted variables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "diagram-nodes/charts/ChartTesting.h"
#include "diagram-nodes/support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Diagrams::Charts::Plots::PlotType;
using Environments::Template;

const Template Level{"0.00", "Level"};

// Matches a whole record, not a part of one, so the expected texts must include endings such as
// "(append)".
bool Contains(const std::vector<std::string>& records, const std::string& text) {
    return std::find(records.begin(), records.end(), text) != records.end();
}

TEST(PlotNodeTest, ChangingThePlotTypeDropsTheTemplateAndOneUndoRestoresBoth) {
    ChartDiagram d;
    auto chart = d.Chart();
    chart->SetPlotTemplate(Level);
    // From here on the only undoable step is the type change. Otherwise the check below that
    // nothing is left to undo could not hold.
    d.project.Log().Clear();
    int templateChanges = 0, typeChanges = 0;
    chart->PlotTemplateChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++templateChanges; });
    chart->PlotTypeChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++typeChanges; });

    chart->SetPlotType(PlotType::XYChart);
    EXPECT_EQ(chart->PlotType(), PlotType::XYChart);
    EXPECT_FALSE(chart->PlotTemplate());
    EXPECT_EQ(templateChanges, 1);
    EXPECT_EQ(typeChanges, 1);
    // The records show that dropping the template is appended to the step of the type change,
    // inside a plot suspension, and is not a step of its own.
    const auto records = d.project.Records();
    for (const char* text : {"Post-processing of changing the plot type (append)", "Start the plot suspension",
                             "Suspend the plotting", "Calibrating the plot template... (append)", "Resume the plotting"})
        EXPECT_TRUE(Contains(records, text)) << text;

    d.project.Log().Undo();
    EXPECT_EQ(chart->PlotType(), PlotType::TimeSeries);
    EXPECT_EQ(chart->PlotTemplate(), Level);
    // Type and template came back with one undo, and no second step remains.
    EXPECT_FALSE(d.project.Log().CanUndo());
    d.project.Log().Redo();
    EXPECT_EQ(chart->PlotType(), PlotType::XYChart);
    EXPECT_FALSE(chart->PlotTemplate());
    d.project.Log().Undo();
    EXPECT_EQ(chart->PlotTemplate(), Level);

    // Inside one suspension, a template set after the type change stays.
    {
        // There is no explicit Resume here; the destructor resumes at the end of the block. By
        // then the template has been set for the new type, so it is not dropped.
        Diagrams::Charts::Plots::PlottingSuspension suspension(*chart);
        chart->SetPlotType(PlotType::Table);
        chart->SetPlotTemplate(Template{"0", "Count"});
    }
    EXPECT_EQ(chart->PlotType(), PlotType::Table);
    EXPECT_EQ(chart->PlotTemplate(), (Template{"0", "Count"}));
    // Setting the type it has already is no change at all.
    d.project.Log().Clear();
    // If an equal type were treated as a change, the template just set would be lost.
    chart->SetPlotType(PlotType::Table);
    EXPECT_FALSE(d.project.Log().CanUndo());
    EXPECT_TRUE(chart->PlotTemplate());
}

TEST(PlotNodeTest, ASuspensionWithNothingInBetweenLeavesNoStepAndNestedOnesRaiseOnce) {
    ChartDiagram d;
    auto chart = d.Chart();
    d.project.Log().Clear();
    int suspended = 0, resumed = 0;
    chart->PlottingSuspended() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++suspended; });
    chart->PlottingResumed() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++resumed; });
    {
        Diagrams::Charts::Plots::PlottingSuspension outer(*chart);
        // Destroyed before the outer one, so its end only lowers the nesting. The events belong to
        // the outer bracket.
        Diagrams::Charts::Plots::PlottingSuspension inner(*chart);
        EXPECT_TRUE(chart->IsPlottingSuspended());
    }
    EXPECT_FALSE(chart->IsPlottingSuspended());
    EXPECT_EQ(suspended, 1);
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(d.project.Log().CanUndo());
    // Not even the records of the suspension itself remain when nothing was changed inside it.
    EXPECT_EQ(d.project.Log().Count(), 0);

    // With a change inside, the bracket is one step; undo and redo replay it without recording.
    {
        Diagrams::Charts::Plots::PlottingSuspension s(*chart);
        chart->SetPlotTitle(std::string("Stocks"));
    }
    // With a real change inside, the start and end of the bracket are kept in the log, which lets
    // undo and redo suspend the plotting too.
    const auto records = d.project.Records();
    EXPECT_TRUE(Contains(records, "Suspend the plotting"));
    EXPECT_TRUE(Contains(records, "Resume the plotting"));
    d.project.Log().Undo();
    EXPECT_EQ(chart->PlotTitle(), std::optional<std::string>("Untitled"));
    EXPECT_FALSE(chart->IsPlottingSuspended());
    EXPECT_FALSE(d.project.Log().CanUndo());
    d.project.Log().Redo();
    EXPECT_EQ(chart->PlotTitle(), std::optional<std::string>("Stocks"));
    EXPECT_FALSE(chart->IsPlottingSuspended());
    // Once for the bracket, once when undo reopens it and once when redo does.
    EXPECT_EQ(suspended, 4);
    // The counters still hold the 1 from the empty brackets above: 1 + 1 + 1 + 1 = 4.
    EXPECT_EQ(resumed, 4);
}

TEST(PlotNodeTest, RenamingAPlottedVariableKeepsTheTemplateWhileAddingRemovingOrMovingDropsIt) {
    // A null record means there is no record to look for. The plotted names are those expected
    // after the edit, starting from A and B.
    struct Row {
        const char* what;
        std::function<void(ChartDiagram&, Diagrams::Charts::GraphNodeEntity&)> edit;
        bool keeps;
        const char* record;
        std::vector<std::string> plotted;
    };
    // Adding A again gives A, B, A, so duplicates are allowed. Move(1, 0) takes the second entry
    // to the front. The rename row has an empty edit, because renaming needs the variable itself
    // and is done in the loop.
    const Row rows[] = {
        {"rename", [](ChartDiagram&, auto&) {}, true, nullptr, {"C", "B"}},
        {"remove", [](ChartDiagram&, auto& c) { c.GetPlottedParameters().RemoveAt(0); }, false,
         "Post-processing of removing the parameter (append)", {"B"}},
        {"add", [](ChartDiagram&, auto& c) { c.GetPlottedParameters().Add(Names::NamePath::FromString("A")); }, false,
         "Post-processing of adding the parameter (append)", {"A", "B", "A"}},
        {"move", [](ChartDiagram&, auto& c) { c.GetPlottedParameters().Move(1, 0); }, false,
         "Post-processing of moving the parameter (append)", {"B", "A"}},
    };
    for (const Row& row : rows) {
        ChartDiagram d;
        auto a = d.Aux("A", "1");
        d.Aux("B", "2", 100, 200);
        auto chart = d.Chart();
        ChartDiagram::Plot(*chart, {"A", "B"});
        // Set after plotting, since adding a variable would drop the template again.
        chart->SetPlotTemplate(Level);
        ASSERT_TRUE(chart->AreParametersActivated());
        // The rename row depends on this: the entry must be bound to the variable for its name to
        // follow from A to C.
        ASSERT_NE(chart->GetPlottedParameters().Item(0)->ParameterTarget(), nullptr);
        d.project.Log().Clear();
        if (std::string(row.what) == "rename") a->GetNamedNode()->SetName(Names::Name::FromText("C"));
        row.edit(d, *chart);
        EXPECT_EQ(ChartDiagram::Plotted(*chart), row.plotted) << row.what;
        EXPECT_EQ(chart->PlotTemplate().has_value(), row.keeps) << row.what;
        if (row.record) {
            EXPECT_TRUE(Contains(d.project.Records(), row.record)) << row.what;
        }
        // One undo step brings back the list and the template.
        d.project.Log().Undo();
        // This holds for the rename too, where undoing the variable's new name also restores the
        // name in the list.
        EXPECT_EQ(ChartDiagram::Plotted(*chart), (std::vector<std::string>{"A", "B"})) << row.what;
        EXPECT_EQ(chart->PlotTemplate(), Level) << row.what;
    }
}

TEST(PlotNodeTest, PlottedVariablesAreStoredAsRefNodesAndReadBack) {
    ChartDiagram d;
    auto chart = d.Chart();
    // No variables of these names are added to the diagram; the paths are kept and stored all the
    // same. The dotted name is a path of two parts and is written as two text elements.
    ChartDiagram::Plot(*chart, {"Sector.Level", "Rate"});
    // An entry without a name is legal. It is written as an empty ref-node and read back as an
    // empty text, so the positions in the list are preserved.
    chart->GetPlottedParameters().Add(Names::NamePathPtr());
    const std::string text = WriteGraphText(*d.g);
    std::string flat;
    for (char c : text)
        if (c != '\n' && c != '\t') flat += c;
    EXPECT_NE(flat.find("<ref-nodes><ref-node><text>Sector</text><text>Level</text></ref-node>"
                        "<ref-node><text>Rate</text></ref-node><ref-node /></ref-nodes>"),
              std::string::npos)
        << flat;

    ChartDiagram copy;
    ReadGraphText(*copy.g, text);
    auto nodes = copy.g->InternalNodes().ToVector();
    // The chart is found by its type, as reading creates the nodes anew and the test holds no
    // pointer to them.
    auto it = std::find_if(nodes.begin(), nodes.end(), [](const auto& n) {
        return dynamic_cast<Diagrams::Charts::GraphNodeEntity*>(n.get()) != nullptr;
    });
    ASSERT_NE(it, nodes.end());
    auto& read = static_cast<Diagrams::Charts::GraphNodeEntity&>(**it);
    EXPECT_EQ(ChartDiagram::Plotted(read), (std::vector<std::string>{"Sector.Level", "Rate", ""}));

    // An empty element empties the list.
    ::Tarnwell::Xml::XmlReader reader("<ref-nodes/>");
    reader.MoveToContent();
    EXPECT_TRUE(read.ReadInnerContents(reader));
    EXPECT_EQ(read.GetPlottedParameters().Count(), 0);
}

TEST(PlotNodeTest, ACopyTakesTheSettingsThePlottedVariablesAndTheAxes) {
    ChartDiagram d;
    auto chart = d.Chart();
    chart->SetRectangle({40, 30, 333, 200});
    chart->SetPlotType(PlotType::LastValues);
    chart->SetPlotTitle(std::nullopt);
    // The order counts: the type and the variables are set before the template, because changing
    // either of them later would drop it.
    ChartDiagram::Plot(*chart, {"A", "B"});
    chart->SetPlotTemplate(Level);
    chart->AxisXModel().SetAutoScale(false);
    chart->AxisYModels().Add(chart->AxisYModels().Builder().CreateAxisModel());
    chart->AxisYModels().Item(0)->SetMaxValue(9);

    // The factory returns a more general node pointer. The unchecked cast relies on the copy of a
    // chart being a chart.
    auto copy = std::static_pointer_cast<Diagrams::Charts::GraphNodeEntity>(
        Diagrams::Charts::GraphNodeFactory::Instance().Copy(*chart));
    EXPECT_NE(copy->Id(), chart->Id());
    EXPECT_EQ(copy->GetRectangle(), chart->GetRectangle());
    EXPECT_EQ(copy->PlotType(), PlotType::LastValues);
    EXPECT_FALSE(copy->PlotTitle());
    EXPECT_EQ(copy->PlotTemplate(), Level);
    // The names are whole paths until the copy joins a diagram, which makes them relative again.
    EXPECT_EQ(ChartDiagram::Plotted(*copy), (std::vector<std::string>{"Project.Model.A", "Project.Model.B"}));
    // The copy joins the diagram by the same two steps that Chart uses to place a new node.
    d.g->Prototypes().Add(copy);
    copy->SetPrototype(false);
    EXPECT_EQ(ChartDiagram::Plotted(*copy), (std::vector<std::string>{"A", "B"}));
    // The names changed from whole paths to relative ones, but the variables are the same, so this
    // does not count as an edit of the list and the template stays.
    EXPECT_EQ(copy->PlotTemplate(), Level);
    EXPECT_FALSE(copy->AxisXModel().AutoScale());
    // One Y axis for two plotted variables: copying takes the axes as they are and does not fit
    // their number to the list.
    ASSERT_EQ(copy->AxisYModels().Count(), 1);
    EXPECT_EQ(copy->AxisYModels().Item(0)->MaxValue(), 9);
    // The copy's axes are its own.
    copy->AxisYModels().Item(0)->SetMaxValue(1);
    EXPECT_EQ(chart->AxisYModels().Item(0)->MaxValue(), 9);
}

// The node's written contents without white space.
std::string Contents(Diagrams::Graphs::Node& node) {
    ::Tarnwell::Xml::XmlWriter writer;
    // WriteContents writes only what belongs inside a node, so the enclosing element has to be
    // supplied here.
    writer.WriteStartElement("node");
    node.WriteContents(writer);
    writer.WriteEndElement();
    std::string flat;
    for (char c : writer.ToString())
        if (c != '\n' && c != '\t') flat += c;
    return flat;
}

void ReadInto(Diagrams::Graphs::Node& node, const std::string& element) {
    ::Tarnwell::Xml::XmlReader reader(element);
    // The reader must stand on the element before the node is asked to read it. A failed assertion
    // here ends only this helper; the calling test goes on.
    reader.MoveToContent();
    ASSERT_TRUE(node.ReadInnerContents(reader));
}

TEST(AxisNodeTest, AxesAreWrittenOnlyWhenOneDiffersFromTheDefault) {
    ChartDiagram d;
    auto chart = d.Chart();
    // Auto scale is still on, and while it is on the limits do not count as a difference from the
    // default.
    chart->AxisXModel().SetMinValue(0);
    chart->AxisXModel().SetMaxValue(100);
    EXPECT_EQ(Contents(*chart).find("<axes>"), std::string::npos);
    chart->AxisXModel().SetAutoScale(false);
    // Once one axis differs, the whole axes element is written, with all three values of the X
    // axis and an empty list of Y axes.
    EXPECT_NE(Contents(*chart).find("<axes><axis-x><auto-scale>false</auto-scale><min-value>0</min-value>"
                                    "<max-value>100</max-value></axis-x><axes-y /></axes>"),
              std::string::npos)
        << Contents(*chart);
    // A NaN limit is never the default once auto scale is off.
    chart->AxisXModel().SetMinValue(std::nan(""));
    EXPECT_NE(Contents(*chart).find("<min-value>NaN</min-value>"), std::string::npos);
    // The NaN limit is still set, but with auto scale on again it no longer matters and the axes
    // are left out.
    chart->AxisXModel().SetAutoScale(true);
    EXPECT_EQ(Contents(*chart).find("<axes>"), std::string::npos);
}

TEST(AxisNodeTest, ReadingAxesFitsTheYAxesToThePlottedVariables) {
    // The text holds three Y axes whatever the number of plotted variables, so the rows below
    // cover both too many and too few.
    const std::string axes =
        "<axes><axis-x><auto-scale>false</auto-scale><min-value>-INF</min-value><max-value>5</max-value></axis-x>"
        "<axes-y><axis-y><auto-scale>false</auto-scale><min-value>1</min-value><max-value>2</max-value></axis-y>"
        "<axis-y><auto-scale>true</auto-scale></axis-y><axis-y><auto-scale>false</auto-scale></axis-y></axes-y></axes>";
    struct Row {
        int plotted;
        int expected;
    };
    // With two variables the third axis is dropped, with four a default one is added, and with
    // none the list ends up empty.
    for (const Row row : {Row{2, 2}, Row{4, 4}, Row{0, 0}}) {
        ChartDiagram d;
        auto chart = d.Chart();
        // The same name is plotted each time, as only the number of entries matters for the fit.
        for (int i = 0; i < row.plotted; ++i) ChartDiagram::Plot(*chart, {"V"});
        ReadInto(*chart, axes);
        ASSERT_EQ(chart->AxisYModels().Count(), row.expected) << row.plotted;
        EXPECT_FALSE(chart->AxisXModel().AutoScale());
        EXPECT_EQ(chart->AxisXModel().MinValue(), -std::numeric_limits<double>::infinity());
        EXPECT_EQ(chart->AxisXModel().MaxValue(), 5);
        if (row.expected > 0) {
            // The first axis read is still the first, so surplus axes are not taken from the
            // front.
            EXPECT_EQ(chart->AxisYModels().Item(0)->MaxValue(), 2);
        }
        if (row.expected > 3) {
            // The fourth axis has no counterpart in the text and was added with default settings.
            EXPECT_TRUE(Diagrams::Charts::AxisNode::IsDefault(*chart->AxisYModels().Item(3)));
        }
    }
    // Without an axes element the list stays as it is.
    ChartDiagram d;
    auto chart = d.Chart();
    ChartDiagram::Plot(*chart, {"A", "B"});
    // Plotting variables does not create Y axes by itself; the fitting belongs to reading an axes
    // element.
    EXPECT_EQ(chart->AxisYModels().Count(), 0);
    ReadInto(*chart, "<ref-nodes><ref-node><text>A</text></ref-node></ref-nodes>");
    // The list read replaces the two plotted variables with one, and even that does not touch the
    // axes.
    EXPECT_EQ(chart->GetPlottedParameters().Count(), 1);
    EXPECT_EQ(chart->AxisYModels().Count(), 0);
}

}  // namespace
}  // namespace Tarnwell::Testing
