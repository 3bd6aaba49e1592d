/*
 * Exercises a plot layer alone and inside a chart: how its settings are written and read back as
 * XML, which malformed values fail, and how edits are logged and undone. The XML tests use layers
 * that stand alone, while the undo and logging tests take the layer of a chart placed in a
 * project, because its edits go to the project's log. Tables of rows drive the XML tests, and each
 * row gets a fresh layer so that no value carries over from the row before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "diagram-nodes/charts/ChartTesting.h"
#include "diagram-nodes/charts/PlotLayer.h"
#include "platform/FormatException.h"
#include "diagram-nodes/support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Charts::PlotLayer;
using Charts::PlotLayerMember;
using Diagrams::Charts::Plots::PlotType;
using Environments::Template;

// The layer's written elements without white space.
std::string Flat(PlotLayer& layer) {
    // Only line breaks and tabs are dropped. Spaces stay, so expected texts must keep them, as in
    // "<node />" and before the format attribute.
    std::string out;
    for (char c : Write(layer))
        if (c != '\n' && c != '\t') out += c;
    return out;
}

TEST(PlotLayerTest, DefaultsWriteNothingAndEachChangedValueWritesOneChildInOrder) {
    auto layer = Layers::Layer::Make<PlotLayer>();
    EXPECT_EQ(layer->GetPlotType(), PlotType::TimeSeries);
    // The default title is a text, not none. That is why a title of none has to be written as
    // no-title, and an empty one as an empty title element.
    EXPECT_EQ(layer->Title(), std::optional<std::string>("Untitled"));
    EXPECT_FALSE(layer->Template());
    EXPECT_EQ(layer->DataStep(), 0);
    EXPECT_TRUE(layer->ShowMarks());
    EXPECT_TRUE(layer->ShowGrid());
    EXPECT_EQ(Flat(*layer), "<node />");

    struct Row {
        std::function<void(PlotLayer&)> change;
        const char* written;
    };
    // All rows but the last change a single member, so the expected text shows that members still
    // at their defaults stay out of the plot element.
    const Row rows[] = {
        {[](PlotLayer& l) { l.SetTitle(std::nullopt); }, "<plot><no-title /></plot>"},
        {[](PlotLayer& l) { l.SetTitle(std::string()); }, "<plot><title /></plot>"},
        {[](PlotLayer& l) { l.SetPlotType(PlotType::LastValueStats); }, "<plot><type>LastValueStatistics</type></plot>"},
        {[](PlotLayer& l) { l.SetDataStep(-12); }, "<plot><data-step>-12</data-step></plot>"},
        {[](PlotLayer& l) { l.SetShowMarks(false); }, "<plot><show-marks>false</show-marks></plot>"},
        {[](PlotLayer& l) { l.SetShowGrid(false); }, "<plot><show-grid>false</show-grid></plot>"},
        {[](PlotLayer& l) {
             // The setters run in another order than the elements are written: grid, title,
             // template, type here, but template, type, title, grid in the text. The element order
             // must not depend on the order of edits.
             l.SetShowGrid(false);
             l.SetTitle(std::string("Stocks"));
             l.SetTemplate(Template{"0.00", "Level"});
             l.SetPlotType(PlotType::XYChart);
         },
         "<plot><template format=\"0.00\">Level</template><type>XYChart</type><title>Stocks</title>"
         "<show-grid>false</show-grid></plot>"},
    };
    for (const Row& row : rows) {
        auto l = Layers::Layer::Make<PlotLayer>();
        row.change(*l);
        EXPECT_EQ(Flat(*l), std::string("<node>") + row.written + "</node>");
        // Read back into a fresh layer, the same is written again.
        auto back = Layers::Layer::Make<PlotLayer>();
        EXPECT_EQ(Read(*back, Write(*l)), 1);
        EXPECT_EQ(Flat(*back), Flat(*l));
        EXPECT_EQ(back->Title(), l->Title());
    }
}

// When a value occurs twice, the first child wins: show-marks true followed by marked false leaves
// the marks shown, and title A stays although no-title and title B follow.
TEST(PlotLayerTest, ReadsTheOlderMarkNameAndTakesEachValueFromItsFirstChild) {
    struct Row {
        const char* plot;
        std::function<void(const PlotLayer&)> check;
    };
    const Row rows[] = {
        {"<plot><marked>false</marked></plot>", [](const PlotLayer& l) { EXPECT_FALSE(l.ShowMarks()); }},
        {"<plot><show-marks>true</show-marks><marked>false</marked></plot>",
         [](const PlotLayer& l) { EXPECT_TRUE(l.ShowMarks()); }},
        {"<plot><title>A</title><no-title/><title>B</title></plot>",
         [](const PlotLayer& l) { EXPECT_EQ(l.Title(), std::optional<std::string>("A")); }},
        {"<plot><no-title/></plot>", [](const PlotLayer& l) { EXPECT_FALSE(l.Title()); }},
        {"<plot><template>x</template></plot>",
         [](const PlotLayer& l) { EXPECT_EQ(l.Template(), (Template{std::nullopt, "x"})); }},
        {"<plot><type>Last Value Statistics</type><data-step> +7 </data-step><show-grid>0</show-grid><unknown/></plot>",
         [](const PlotLayer& l) {
             // This row gathers the lenient forms: the type by its spaced display text, a number
             // with blanks and a plus sign around it, 0 for false, and an unknown child that is
             // passed over.
             EXPECT_EQ(l.GetPlotType(), PlotType::LastValueStats);
             EXPECT_EQ(l.DataStep(), 7);
             EXPECT_FALSE(l.ShowGrid());
         }},
        // An empty element leaves the values as they are.
        {"<plot/>", [](const PlotLayer& l) { EXPECT_EQ(l.Title(), std::optional<std::string>("Untitled")); }},
    };
    for (const Row& row : rows) {
        auto l = Layers::Layer::Make<PlotLayer>();
        // The shape element after the plot element does not raise the result, which stays 1.
        EXPECT_EQ(Read(*l, std::string("<node>") + row.plot + "<shape/></node>"), 1) << row.plot;
        row.check(*l);
    }
}

TEST(PlotLayerTest, MalformedValuesFailTheReadingWithTheirErrors) {
    struct Row {
        const char* plot;
        const char* message;
    };
    // The data step must fit 16 signed bits, -32768 to 32767. A number of twenty digits reports
    // the same range error, while 1.5 is a format error. LastValueStats is the enumerator's name
    // but not its written key, LastValueStatistics, so it fails too.
    const Row rows[] = {
        {"<plot><data-step>40000</data-step></plot>", "Value was either too large or too small for an Int16."},
        {"<plot><data-step>-32769</data-step></plot>", "Value was either too large or too small for an Int16."},
        {"<plot><data-step>99999999999999999999</data-step></plot>", "Value was either too large or too small for an Int16."},
        {"<plot><data-step>1.5</data-step></plot>", "Input string was not in a correct format."},
        {"<plot><type>LastValueStats</type></plot>", "Invalid plot type: LastValueStats"},
        {"<plot><show-marks>yes</show-marks></plot>", "String 'yes' was not recognized as a valid Boolean."},
    };
    for (const Row& row : rows) {
        auto l = Layers::Layer::Make<PlotLayer>();
        try {
            Read(*l, std::string("<node>") + row.plot + "</node>");
            // Without this line a row that reads without an error would pass unnoticed, as the
            // message is compared only in the catch block.
            ADD_FAILURE() << row.plot << " was read";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), row.message) << row.plot;
        }
    }
    // Range and format errors have different exception types, which the messages alone do not
    // show. The same layer is used throughout, so the last reading also proves that failed ones do
    // not block a later good one. 32767 is the upper bound itself.
    auto l = Layers::Layer::Make<PlotLayer>();
    EXPECT_THROW(Read(*l, "<node><plot><data-step>40000</data-step></plot></node>"), std::overflow_error);
    EXPECT_THROW(Read(*l, "<node><plot><data-step>x</data-step></plot></node>"), FormatException);
    EXPECT_EQ(Read(*l, "<node><plot><data-step>32767</data-step></plot></node>"), 1);
    EXPECT_EQ(l->DataStep(), 32767);
}

// The events of a layer as "changing:member" and "changed:member".
struct Events_ {
    // The handlers capture this, so the object must not be copied or moved, and the layer must
    // raise no events after it is gone.
    explicit Events_(PlotLayer& layer) {
        layer.PlotLayerChanging() += Charts::PlotLayerListener(
            [this](Charts::PlotLayerEventArgs& e) { seen.push_back("changing:" + std::to_string(static_cast<int>(e.Member))); });
        layer.PlotLayerChanged() += Charts::PlotLayerListener(
            [this](Charts::PlotLayerEventArgs& e) { seen.push_back("changed:" + std::to_string(static_cast<int>(e.Member))); });
    }
    std::vector<std::string> seen;
};

TEST(PlotLayerTest, EachChangeIsOneUndoStepThatRaisesTheEventsAgainAndAnEqualValueIsNoChange) {
    ChartDiagram d;
    auto chart = d.Chart();
    PlotLayer& layer = chart->GetPlotLayer();
    Events_ events(layer);
    // Placing the chart may leave steps in the log. Clearing them makes CanUndo speak of the
    // layer's edits alone.
    d.project.Log().Clear();

    // Both values equal the defaults, so there must be neither an event nor an undo step.
    layer.SetPlotType(PlotType::TimeSeries);
    layer.SetTitle(std::string("Untitled"));
    EXPECT_TRUE(events.seen.empty());
    EXPECT_FALSE(d.project.Log().CanUndo());

    layer.SetTitle(std::string("Levels"));
    // The 2 is the number of the title member, as the events keep the member as an integer.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"changing:2", "changed:2"}));
    ASSERT_TRUE(d.project.Log().CanUndo());
    d.project.Log().Undo();
    EXPECT_EQ(layer.Title(), std::optional<std::string>("Untitled"));
    d.project.Log().Redo();
    EXPECT_EQ(layer.Title(), std::optional<std::string>("Levels"));
    // The edit, its undo and its redo each raise one pair, three pairs in all.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"changing:2", "changed:2", "changing:2", "changed:2", "changing:2",
                                                     "changed:2"}));
    EXPECT_FALSE(d.project.Log().CanRedo());

    // Two edits of one member stay two steps.
    layer.SetDataStep(3);
    // The step goes from 0 to 3 to 4. If the two edits were merged, the first undo would go
    // straight to 0 instead of 3.
    layer.SetDataStep(4);
    d.project.Log().Undo();
    EXPECT_EQ(layer.DataStep(), 3);
    d.project.Log().Undo();
    EXPECT_EQ(layer.DataStep(), 0);
}

TEST(PlotLayerTest, AMemberOutsideTheLayerIsAnArgumentError) {
    ChartDiagram d;
    auto chart = d.Chart();
    // The cast is unchecked and relies on the layer of a placed chart having this kind of log.
    auto& logging = static_cast<Charts::PlotLayerLogging&>(chart->GetPlotLayer().Log());
    ASSERT_TRUE(logging.HasHandlers());
    try {
        // No member has the number 9. The call goes to the log directly, because the layer's own
        // setters cannot pass such a value.
        logging.LogChanging(static_cast<PlotLayerMember>(9));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid plot layer member: 9");
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
