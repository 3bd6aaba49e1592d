/*
 * These classes let the chart editor be driven without real charts or a real project form.
 * ChartHost builds a test window around the editor, FakeChart stands for the edited chart, and
 * ChartForm hands the editor a name tree of its own. A test makes charts with Chart, which takes
 * starting values past the undo log, then calls Select to raise the page's selection event and run
 * the event loop. Later changes to a chart's type, template or title pass through Change, which
 * logs a ChartStep. Those steps point back at the chart, so the log must be emptied before the
 * charts go.
 */
#pragma once
#include <QApplication>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "diagram-nodes/charts/PlotModel.h"
#include "model/TestTree.h"
#include "model/actions/Action.h"
#include "model/actions/ActionOperator.h"
#include "model/names/AdapterServer.h"
#include "model/names/NamePath.h"
#include "model/variables/parameters/LoggingReferenceParameterList.h"
#include "support/FakePage.h"
#include "support/TestHost.h"
#include "user-interface/charts/PlotEditor.h"

namespace Tarnwell::UI::Testing {

namespace Plots = Diagrams::Charts::Plots;
namespace P = Names::Parameters;

// One undoable step of a fake chart: undo and redo put the values back as they were.
class ChartStep final : public Actions::Action {
public:
    ChartStep(std::function<void()> undo, std::function<void()> redo) : undo_(std::move(undo)), redo_(std::move(redo)) {}
    void Undo() override {
        Action::Undo();
        undo_();
    }
    void Redo() override {
        Action::Redo();
        redo_();
    }
    std::string ToString() const override { return "Chart step"; }

private:
    // The callbacks capture a bare pointer to their chart along with copies of the values, so a
    // step must not be run once its chart is destroyed.
    std::function<void()> undo_, redo_;
};

// A chart as the editor sees it: settings that log their changes, a new type dropping the
// template in the same step, and a logged list of plotted variables.
class FakeChart final : public Plots::PlotModel {
public:
    // Logging is suspended while the name entry is set, so that this setup does not become a step
    // a test would have to undo. The log is held by reference and must outlive the chart.
    FakeChart(Actions::ActionOperator& log, Names::INameSpace* entry)
        : log_(log),
          list_(std::make_shared<P::LoggingReferenceParameterList>(std::make_shared<P::LoggingReferenceParameterBuilder>(&log))) {
        log_.SuspendLogging();
        list_->SetParameterEntry(entry);
        log_.ResumeLogging();
        list_->SetActivated();
    }
    ~FakeChart() override { list_->UnsetActivated(); }

    Plots::PlotTemplateValue PlotTemplate() const override { return template_; }
    // An equal value returns early, so it raises no event and adds no step.
    void SetPlotTemplate(const Plots::PlotTemplateValue& v) override {
        if (v == template_) return;
        Change([this, v] { Put(type_, v, title_); });
    }
    Events::Multicast<Events::EventArgs>& PlotTemplateChanged() override { return templateChanged_; }
    Plots::PlotType PlotType() const override { return type_; }
    // Type and template change inside one Change call, so a single undo brings both back. Setting
    // the type the chart already has leaves its template alone.
    void SetPlotType(Plots::PlotType v) override {
        if (v == type_) return;
        Change([this, v] { Put(v, std::nullopt, title_); });
    }
    Events::Multicast<Events::EventArgs>& PlotTypeChanged() override { return typeChanged_; }
    Plots::PlotTitleValue PlotTitle() const override { return title_; }
    void SetPlotTitle(const Plots::PlotTitleValue& v) override {
        if (v == title_) return;
        ++titleSets;
        Change([this, v] { Put(type_, template_, v); });
    }
    Events::Multicast<Events::EventArgs>& PlotTitleChanged() override { return titleChanged_; }
    // Data step, marks and grid are fixed: their setters ignore the value, and their events share
    // one multicast that this class never raises.
    std::int16_t PlotDataStep() const override { return 0; }
    void SetPlotDataStep(std::int16_t) override {}
    Events::Multicast<Events::EventArgs>& PlotDataStepChanged() override { return none_; }
    bool ShowPlotMarks() const override { return false; }
    void SetShowPlotMarks(bool) override {}
    Events::Multicast<Events::EventArgs>& ShowPlotMarksChanged() override { return none_; }
    bool ShowPlotGrid() const override { return false; }
    void SetShowPlotGrid(bool) override {}
    Events::Multicast<Events::EventArgs>& ShowPlotGridChanged() override { return none_; }
    std::shared_ptr<P::IReferenceParameterList> PlottedParameters() override { return list_; }
    // Suspensions nest, and only the outermost pair raises events: two suspends followed by two
    // resumes give one suspended and one resumed event. Calls must be paired, because the count
    // has no lower bound.
    void SuspendPlotting() override {
        if (suspension_++ == 0) suspended_.Invoke(Events::EventArgs::Empty());
    }
    void ResumePlotting() override {
        if (--suspension_ == 0) resumed_.Invoke(Events::EventArgs::Empty());
    }
    Events::Multicast<Events::EventArgs>& PlottingSuspended() override { return suspended_; }
    Events::Multicast<Events::EventArgs>& PlottingResumed() override { return resumed_; }
    const Events::Lifetime& Lifetime() const override { return life_; }

    // Sets the starting values outside the undo history.
    void Load(Plots::PlotType type, Plots::PlotTemplateValue t, Plots::PlotTitleValue title,
              const std::vector<const char*>& paths) {
        // Put is called directly instead of through Change, so nothing is logged, though events
        // still fire for the values that differ.
        Put(type, std::move(t), std::move(title));
        // The list logs its own changes, so logging has to be off while the starting variables are
        // added.
        log_.SuspendLogging();
        for (const char* p : paths) list_->Add(Names::NamePath::FromString(p));
        log_.ResumeLogging();
    }
    // Joins the names in list order with a comma and a space; an empty list gives an empty string.
    std::string Paths() const {
        std::string out;
        for (int i = 0; i < list_->Count(); ++i)
            out += (i ? ", " : "") + Names::NamePath::ToString(list_->Item(i)->ParameterName());
        return out;
    }

    // Counts the SetPlotTitle calls that really changed the title. Load, undo and redo go through
    // Put and are not counted.
    int titleSets = 0;

private:
    struct State {
        Plots::PlotType type;
        Plots::PlotTemplateValue t;
        Plots::PlotTitleValue title;
    };
    // Applies the change first and then logs it with the states on both sides. Undo and redo call
    // Put, not Change, so replaying a step does not log another one.
    void Change(const std::function<void()>& apply) {
        State before{type_, template_, title_};
        apply();
        // Read back from the fields, so the step also covers what the change altered on the side,
        // such as a dropped template.
        State after{type_, template_, title_};
        if (log_.IsRecording())
            log_.Log(std::make_shared<ChartStep>([this, before] { Put(before.type, before.t, before.title); },
                                                 [this, after] { Put(after.type, after.t, after.title); }));
    }
    // All three fields are stored before the first event is raised, so a listener that reads the
    // chart sees the complete new state. Only values that differ raise their event, in the order
    // type, template, title.
    void Put(Plots::PlotType type, Plots::PlotTemplateValue t, Plots::PlotTitleValue title) {
        // The comparisons must come before the assignments, which overwrite the old values and
        // move from the arguments.
        const bool typeChanged = type != type_, templateChanged = t != template_, titleChanged = title != title_;
        type_ = type;
        template_ = std::move(t);
        title_ = std::move(title);
        if (typeChanged) typeChanged_.Invoke(Events::EventArgs::Empty());
        if (templateChanged) templateChanged_.Invoke(Events::EventArgs::Empty());
        if (titleChanged) titleChanged_.Invoke(Events::EventArgs::Empty());
    }

    Actions::ActionOperator& log_;
    std::shared_ptr<P::LoggingReferenceParameterList> list_;
    Plots::PlotType type_ = Plots::PlotType::TimeSeries;
    Plots::PlotTemplateValue template_;
    Plots::PlotTitleValue title_;
    int suspension_ = 0;
    Events::Lifetime life_;
    Events::Multicast<Events::EventArgs> templateChanged_, typeChanged_, titleChanged_, none_, suspended_, resumed_;
};

// The test host's form with its own name tree: a model of two diagrams and a sub-model, which
// the chart editor offers as the available variables.
class ChartForm final : public Designer::IProjectForm {
public:
    ChartForm(TestHost& host, Names::AdapterServer& names) : host_(host), names_(names) {}
    Actions::ActionOperator& ActionLog() override { return host_.ActionLog(); }
    Solutions::Solution& Solution() override { return host_.Solution(); }
    // The one answer that does not come from the host: names resolve in the tree given to the
    // constructor.
    Names::AdapterServer& NameServer() override { return names_; }
    Documents::DocumentTable& DocumentTable() override { return host_.DocumentTable(); }
    Utils::FormIsolation& Isolation() override { return host_.Isolation(); }
    void Popup(PopupFiller filler) override { host_.Popup(std::move(filler)); }
    void PopupWithFinalization(PopupFiller filler, std::function<void()> f) override {
        host_.PopupWithFinalization(std::move(filler), std::move(f));
    }
    Events::Multicast<Events::EventArgs>& PopupClosed() override { return host_.PopupClosed(); }
    QWidget& TopLevel() override { return host_.TopLevel(); }
    void AddIsolationClaimant(Designer::IIsolationClaimant& e) override { host_.AddIsolationClaimant(e); }
    void RemoveIsolationClaimant(Designer::IIsolationClaimant& e) override { host_.RemoveIsolationClaimant(e); }

private:
    TestHost& host_;
    Names::AdapterServer& names_;
};

// The test host with the chart editor in a 550-pixel side column, as the main form places it,
// a page whose selected element the test sets, and a name tree:
// Model { D1 { alpha, beta, gamma }, D2 { x }, Sub { Inner { z } } }.
struct ChartHost {
    // Members are initialised in the order they are declared, and many use earlier ones: the
    // spaces need the tree, the items their space, names the model, and form both host and names.
    // Keep that order when adding members.
    Names::Testing::Tree tree;
    Names::Testing::TestSpace* model = tree.Space("Model");
    Names::Testing::TestSpace* d1 = tree.Space("D1", model);
    Names::Testing::TestItem* alpha = tree.Item("alpha", d1);
    Names::Testing::TestItem* beta = tree.Item("beta", d1);
    Names::Testing::TestItem* gamma = tree.Item("gamma", d1);
    Names::Testing::TestSpace* d2 = tree.Space("D2", model);
    Names::Testing::TestItem* x = tree.Item("x", d2);
    Names::Testing::TestSpace* sub = tree.Space("Sub", model);
    Names::Testing::TestSpace* inner = tree.Space("Inner", sub);
    Names::Testing::TestItem* z = tree.Item("z", inner);
    Names::AdapterServer names{model};
    TestProject project;
    std::vector<std::unique_ptr<FakeChart>> charts;
    TestHost host{project};
    ChartForm form{host, names};
    FakePage page{QStringLiteral("Results")};
    UI::Graphs::PlotEditorTool* tool = nullptr;

    ChartHost() {
        names.Activate();
        QWidget* central = host.Window().centralWidget();
        auto* column = static_cast<QVBoxLayout*>(central->layout());
        QTabWidget* tabs = host.Table().TabControl();
        // The tabs move from the column into a new row beside the editor. Their stretch of 1 gives
        // them the width that the fixed-width tool leaves over.
        column->removeWidget(tabs);
        auto* row = new QHBoxLayout();
        row->addWidget(tabs, 1);
        tool = new UI::Graphs::PlotEditorTool(central);
        tool->setFixedWidth(550);
        row->addSpacing(5);
        row->addWidget(tool);
        column->addLayout(row);
        tabs->addTab(page.TabItem(), page.ExportName());
        host.Table().Register(&page);
        // The page's tab was added last, so the last index makes it the current one.
        tabs->setCurrentIndex(tabs->count() - 1);
        Editor().SetProjectForm(&form);
        host.Isolation().Add(&Editor());
        host.Window().resize(1300, 760);
        host.Window().show();
        // Lets the pending show and layout events run, so tests start with a window that is laid
        // out.
        QApplication::processEvents();
    }
    // The editor is detached from the form and the isolation while it still exists, as it is
    // reached through the tool deleted next. Deleting a child widget also removes it from its
    // parent, so the window will not delete it again.
    ~ChartHost() {
        Editor().SetProjectForm(nullptr);
        host.Isolation().Remove(&Editor());
        delete tool;
        host.Table().Unregister(&page);
        // Must come before the charts are cleared, since logged steps hold pointers to them.
        project.log.Clear();
        charts.clear();
        names.Deactivate();
    }

    UI::Graphs::PlotEditor& Editor() const { return tool->Editor(); }

    // A chart whose plotted variables resolve in entry (D1 when none is given).
    FakeChart& Chart(Plots::PlotType type, Plots::PlotTemplateValue t, Plots::PlotTitleValue title,
                     const std::vector<const char*>& paths, Names::INameSpace* entry = nullptr) {
        // Each chart is held by its own pointer, so references returned earlier stay valid when
        // the vector grows.
        charts.push_back(std::make_unique<FakeChart>(project.log, entry ? entry : d1));
        charts.back()->Load(type, std::move(t), std::move(title), paths);
        return *charts.back();
    }

    // Selects a chart (or nothing) and lets the posted synchronisation run.
    void Select(Plots::PlotModel* m) {
        // A null chart becomes an empty element, which stands for no selection.
        page.selected = m ? Documents::DocumentElement(m) : Documents::DocumentElement();
        page.OnSelectedElementChanged(Events::EventArgs::Empty());
        QApplication::processEvents();
    }
    // Selects something that is no chart.
    void SelectOther(int* thing) {
        page.selected = Documents::DocumentElement(thing);
        page.OnSelectedElementChanged(Events::EventArgs::Empty());
        QApplication::processEvents();
    }
};

}  // namespace Tarnwell::UI::Testing
