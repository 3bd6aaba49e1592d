/*
 * Connects the selection in a document table to a chart editor whose pages work on a prototype
 * rather than on the chart. The monitor resolves the selected element to a PlotModel,
 * SyncPlotModel hands it to the prototype and the pages, and ApplyChanges writes the edit back, as
 * one logged operation when the log is recording. A suspension count holds back the modified flag
 * while charts are loaded, applied or reset, and the flag is worked out afresh when the count
 * returns to zero. PlotEditorTool hosts the editor and decides when it monitors.
 */
#include "user-interface/charts/PlotEditor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>

#include "Tarnwell.Diagrams/graphs/Node.h"
#include "diagram-nodes/charts/PlotProtoModel.h"
#include "diagram-nodes/charts/PlotModel.h"
#include "model/actions/ActionOperator.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DocumentTable.h"
#include "user-interface/FormIsolation.h"
#include "user-interface/UiGuard.h"
#include "user-interface/pickers/ParameterEditBox.h"
#include "user-interface/SelectedModel.h"

namespace Tarnwell::UI::Graphs {

using Events::EventArgs;

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("PlotEditor", text); }

// The macro only marks the text for translation; the lookup happens where Tr(chartText) is called.
const char* const chartText = QT_TRANSLATE_NOOP("PlotEditor", "Chart");

// Takes one off the suspension count when the scope ends, however it ends.
struct Resume {
    // The owner of the scope must have called SuspendModification first, or the count would drop
    // below zero.
    PlotEditor* editor;
    ~Resume() { editor->ResumeModification(); }
};

}  // namespace

// Both attributes are needed: a new child widget already carries Hidden before anyone has shown or
// hidden it, and it counts as visible here. After hide() both are set and the result is false.
bool IsVisibleProperty(const QWidget& widget) {
    return !(widget.testAttribute(Qt::WA_WState_ExplicitShowHide) && widget.testAttribute(Qt::WA_WState_Hidden));
}

// ---- PlotMonitor

PlotMonitor::~PlotMonitor() { Dispose(); }

// The member pointer fixes both template types, so a PlotModel is looked for first and a
// PlotModelProvider second, on the element and then on its node.
Plots::PlotModel* PlotMonitor::ModelOf(const Documents::DocumentElement& element) {
    return Documents::SelectedModel::Of(element, &Plots::PlotModelProvider::GetPlotModel);
}

// With no table, or with monitoring off, the model stays null and the editor is made to leave its
// chart.
void PlotMonitor::Synch() {
    Documents::DocumentElement element;
    Plots::PlotModel* model = nullptr;
    if (DocumentTable() && IsMonitoring()) {
        element = DocumentTable()->SelectedElement();
        model = ModelOf(element);
    }
    // The old element, and the node whose chart the editor shows, stay alive until the editor
    // has left that chart: the posted call may come after both have left their diagrams.
    Documents::DocumentElement owner = Documents::SelectedModel::NodeOf(model);
    // The change handlers run inside this call. The new owner is therefore taken before it, and
    // the old holders are replaced only after it.
    SetPlotModel(model);
    // Replaced even if the model is unchanged, since another element may stand for the same chart.
    // An element without a chart is not kept.
    kept_ = model ? std::move(element) : Documents::DocumentElement();
    keptModel_ = std::move(owner);
}

// Handlers of the changing event still read the old chart from PlotModel(), those of the changed
// event the new one.
void PlotMonitor::SetPlotModel(Plots::PlotModel* model) {
    if (model_ == model) return;
    OnPlotModelChanging(EventArgs::Empty());
    model_ = model;
    OnPlotModelChanged(EventArgs::Empty());
}

// ---- PlotEditor

PlotEditor::PlotEditor(QWidget* parent)
    : QWidget(parent), monitor_(std::make_unique<PlotMonitor>()), proto_(std::make_unique<Plots::GraphProtoModel>()) {
    auto on = [](auto fn) { return Events::Handler<EventArgs>([fn](EventArgs&) { fn(); }); };

    // 1. The monitor.
    monitor_->SetMonitoring(true);
    // SyncPlotModel uses pages that are created further down. That works because the monitor has
    // no document table until SetProjectForm, so it has no chart to report yet.
    monitor_->PlotModelChanged() += on([this] { SyncPlotModel(); });
    monitor_->MonitoringChanging() += Events::Handler<EventArgs>([this](EventArgs& e) { OnMonitoringChanging(e); });
    monitor_->MonitoringChanged() += Events::Handler<EventArgs>([this](EventArgs& e) { OnMonitoringChanged(e); });

    // 2. The buttons.
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    ok_ = new QPushButton(Tr("OK"), this);
    cancel_ = new QPushButton(Tr("Cancel"), this);
    apply_ = new QPushButton(Tr("Apply"), this);
    for (auto* b : {ok_, cancel_, apply_}) {
        b->setAutoDefault(false);
        b->setContentsMargins(2, 2, 2, 2);
        buttons->addWidget(b);
    }
    apply_->setEnabled(false);

    // 3. The prototype.
    proto_->SetIsActive(monitor_->IsMonitoring());
    // Kept in a member because the destructor has to remove this same handler.
    protoModified_ = on([this] { ModelModifiedChanged(); });
    proto_->ModifiedChanged() += protoModified_;

    // 4. and 5. The pages.
    panel_ = new ParameterPanel();
    // The boxes are bound to the prototype, not to the selected chart, so what the user types
    // stays out of the chart until it is applied.
    panel_->EditBox().SetParameters(proto_->PlottedParameters());
    panel_->TypeBox().SetPlotModel(proto_.get());
    panel_->TitleBox().SetPlotModel(proto_.get());
    panel_->ActiveChanged() += on([this] { ParameterActiveChanged(); });
    panel_->ModifiedChanged() += on([this] { ParameterModifiedChanged(); });
    stub_ = new ParameterPanelStub();
    stub_->setEnabled(false);
    panel_->SetPlotProtoModel(proto_.get());
    stub_->SetPlotProtoModel(proto_.get());

    // 6. The tab with its page host.
    tabs_ = new QTabWidget(this);
    host_ = new QStackedWidget();
    // The first page added becomes the current one. That is the stub, which agrees with a panel
    // that has no chart and so is inactive.
    host_->addWidget(stub_);
    host_->addWidget(panel_);
    tabs_->addTab(host_, QString());
    QFont headerFont = tabs_->tabBar()->font();
    headerFont.setPixelSize(13);
    tabs_->tabBar()->setFont(headerFont);
    SetTabControl(stub_, Tr(chartText));

    // 7. The content.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(tabs_, 1);
    stack->addLayout(buttons);

    // ApplyChanges returns at once when nothing is modified, so OK still raises its command then.
    // If applying throws, Guarded reports it and the command is not raised.
    connect(ok_, &QPushButton::clicked, this, [this] {
        Utils::Guarded("PlotEditor.OK", [&] {
            ApplyChanges();
            OnOKCommand(EventArgs::Empty());
        });
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        Utils::Guarded("PlotEditor.Apply", [&] {
            ApplyChanges();
            OnApplyCommand(EventArgs::Empty());
        });
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        Utils::Guarded("PlotEditor.Cancel", [&] {
            ResetChanges();
            OnCancelCommand(EventArgs::Empty());
        });
    });
}

PlotEditor::~PlotEditor() {
    // Comes first because leaving the form still uses the monitor, the prototype and both pages.
    SetProjectForm(nullptr);
    // Nothing that is torn down below counts as the user's edit.
    ++suspension_;
    proto_->ModifiedChanged() -= protoModified_;
    monitor_->Dispose();
    panel_->TypeBox().SetPlotModel(nullptr);
    panel_->TitleBox().SetPlotModel(nullptr);
    panel_->EditBox().SetParameters(nullptr);
    panel_->SetPlotModel(nullptr);
    stub_->SetPlotModel(nullptr);
    proto_->SetSyncPlotModel(nullptr);
    proto_->SetIsActive(false);
    // The pages refer to the prototype: they go first.
    delete tabs_;
}

bool PlotEditor::IsMonitoring() const { return monitor_->IsMonitoring(); }

void PlotEditor::SetMonitoring(bool value) {
    proto_->SetIsActive(value);
    monitor_->SetMonitoring(value);
}

// The changing step disconnects from the old form and the changed step connects to the new one.
// Null just disconnects, though both events are still raised.
void PlotEditor::SetProjectForm(Designer::IProjectForm* form) {
    if (form_ == form) return;
    OnProjectFormChanging(EventArgs::Empty());
    form_ = form;
    OnProjectFormChanged(EventArgs::Empty());
}

void PlotEditor::OnProjectFormChanging(EventArgs& e) {
    if (form_) {
        // The table goes first, before the name server and result system that the current chart's
        // pages and prototype use are taken away.
        monitor_->SetDocumentTable(nullptr);
        panel_->EditBox().SetAdapterServer(nullptr);
        proto_->SetResultSystem(nullptr);
        panel_->SetProjectForm(nullptr);
        stub_->SetProjectForm(nullptr);
        form_->RemoveIsolationClaimant(*this);
    }
    formChanging_.Invoke(e);
}

void PlotEditor::OnProjectFormChanged(EventArgs& e) {
    if (form_) {
        panel_->SetProjectForm(form_);
        stub_->SetProjectForm(form_);
        panel_->EditBox().SetAdapterServer(&form_->NameServer());
        Solutions::Solution* solution = form_->SolutionOrNull();
        proto_->SetResultSystem(solution ? &solution->ResultSystem() : nullptr);
        // Set after the name server and the result system, so that both are in place when the
        // monitor gets a table to read a selection from.
        monitor_->SetDocumentTable(&form_->DocumentTable());
        form_->AddIsolationClaimant(*this);
    }
    formChanged_.Invoke(e);
}

// The cast relies on host_ holding nothing but PlotPanel pages, so a page added to it must derive
// from PlotPanel.
PlotPanel* PlotEditor::CurrentPage() const { return static_cast<PlotPanel*>(host_->currentWidget()); }

// There is a single tab, at index 0. Pages are swapped inside its host, not by switching tabs.
void PlotEditor::SetTabControl(PlotPanel* page, const QString& header) {
    tabs_->setTabText(0, header);
    if (host_->currentWidget() != page) host_->setCurrentWidget(page);
}

void PlotEditor::ParameterActiveChanged() {
    PlotPanel* page = panel_->Active() ? static_cast<PlotPanel*>(panel_) : stub_;
    if (page != CurrentPage()) SetTabControl(page, Tr(chartText));
}

// Loading a chart can raise modified events that are no edit of the user's, hence the suspension.
// An editor that was itself hidden is treated as if no chart were selected.
void PlotEditor::SyncPlotModel() {
    SuspendModification();
    Resume resume{this};
    Plots::PlotModel* model = IsVisibleProperty(*this) ? monitor_->PlotModel() : nullptr;
    if (model) {
        // The prototype takes the chart before panel_ does, because panel_ becomes active on
        // receiving it and brings its page to the front. The other branch runs the opposite way:
        // the page is put away before the prototype is emptied.
        proto_->SetSyncPlotModel(model);
        stub_->setEnabled(true);
        panel_->SetPlotModel(model);
        stub_->SetPlotModel(model);
    } else {
        stub_->setEnabled(false);
        panel_->SetPlotModel(nullptr);
        stub_->SetPlotModel(nullptr);
        // Drops whatever the user has not applied.
        proto_->SetSyncPlotModel(nullptr);
    }
}

bool PlotEditor::GetModified() const {
    // The prototype counts its plotted variables in.
    return panel_->Modified() || proto_->IsModified();
}

// The Apply button changes only here after construction, so it stays in step with modified_.
void PlotEditor::SetModified(bool value) {
    if (modified_ == value) return;
    modified_ = value;
    apply_->setEnabled(value);
    OnModifiedChanged(EventArgs::Empty());
}

void PlotEditor::ModelModifiedChanged() {
    if (suspension_ == 0) SetModified(GetModified());
}

void PlotEditor::ParameterModifiedChanged() {
    if (suspension_ == 0) SetModified(GetModified());
}

// Suspensions nest: going from 2 to 1 does nothing, going from 1 to 0 catches up on changes that
// were ignored meanwhile.
void PlotEditor::ResumeModification() {
    if (--suspension_ == 0) SetModified(GetModified());
}

void PlotEditor::ApplyChanges() {
    if (!modified_) return;
    SuspendModification();
    // Declared before operation and so destroyed after it: a cancelled operation ends while the
    // count is still raised. The modified flag is then recomputed, not simply cleared.
    Resume resume{this};
    Actions::ActionOperator* log = form_ ? &form_->ActionLog() : nullptr;
    // Held for the scope: an exception cancels what the chart logged.
    std::optional<Actions::ActionOperator::Operation> operation;
    // Without a form, or when the log is not recording, the edit is applied with no undo step.
    if (log && log->IsRecording()) {
        operation.emplace(*log, Tr("Changing the graph...").toStdString());
        // This entry and the resuming one below enclose whatever the chart logs in between, so
        // they must stay first and last, and both must precede Complete().
        log->Log(std::make_shared<Designer::ProjectEditorSuspending>(*this));
    }
    if (panel_->Modified()) panel_->ApplyChanges();
    if (proto_->IsModified()) proto_->Synchronize();
    if (operation) {
        log->Log(std::make_shared<Designer::ProjectEditorResuming>(*this));
        operation->Complete();
    }
}

void PlotEditor::ResetChanges() {
    if (!modified_) return;
    SuspendModification();
    Resume resume{this};
    if (panel_->Modified()) panel_->ResetChanges();
    if (proto_->IsModified()) proto_->ResetUnmodified();
}

// Claims the form only for an unapplied edit, and never takes isolation from an editor that
// already holds it.
void PlotEditor::ReclaimIsolation() {
    if (!form_ || !modified_) return;
    auto& isolation = form_->Isolation();
    if (!isolation.Isolator()) isolation.SetIsolator(this);
}

bool PlotEditor::event(QEvent* e) {
    const bool result = QWidget::event(e);
    // Only the editor's own visibility counts: a hidden tool keeps the edit.
    if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
        Utils::Guarded("PlotEditor.Visible", [&] { SyncPlotModel(); });
    return result;
}

// ---- PlotEditorTool

PlotEditorTool::PlotEditorTool(QWidget* parent) : QWidget(parent), editor_(new PlotEditor(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    // Monitoring stays off until the tool's own show event, or a change of the modified flag,
    // reaches CheckEditorMonitoring.
    editor_->SetMonitoring(false);
    closeCommand_ = Events::Handler<EventArgs>([](EventArgs&) {});
    editor_->OKCommand() += closeCommand_;
    editor_->CancelCommand() += closeCommand_;
    modifiedChanged_ = Events::Handler<EventArgs>([this](EventArgs&) { EditorModifiedChanged(); });
    editor_->ModifiedChanged() += modifiedChanged_;
}

// The editor is a child, destroyed after this object is no longer a tool: it must not call back.
PlotEditorTool::~PlotEditorTool() {
    editor_->OKCommand() -= closeCommand_;
    editor_->CancelCommand() -= closeCommand_;
    editor_->ModifiedChanged() -= modifiedChanged_;
}

// Hiding the tool with an unapplied edit leaves monitoring on. Once that edit is applied or reset,
// Modified() turns false and a tool that is still hidden stops monitoring.
void PlotEditorTool::CheckEditorMonitoring() { editor_->SetMonitoring(IsVisibleProperty(*this) || editor_->Modified()); }

// The isolation follows the flag first; only then may monitoring be switched off. Without a form
// only the monitoring is updated.
void PlotEditorTool::EditorModifiedChanged() {
    if (auto* form = editor_->ProjectForm()) form->Isolation().FollowEditor(editor_, editor_->Modified(), "chart editor");
    CheckEditorMonitoring();
}

bool PlotEditorTool::event(QEvent* e) {
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
        Utils::Guarded("PlotEditorTool.Visible", [&] { CheckEditorMonitoring(); });
    return result;
}

}  // namespace Tarnwell::UI::Graphs
