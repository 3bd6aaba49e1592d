/*
 * Keeps an equation editor in step with the variable selected in a document, and applies or drops
 * the user's edits as a whole. The monitor turns the selected element into a variable model,
 * listens to it and to its variable, and raises events when the model, the output names or the
 * expression change. The editor passes these to its pages and stubs, each tab showing one or the
 * other, and combines the pages' modified flags into its own. A suspension counter holds that
 * combined flag still while several pages change. The tool around the editor decides when
 * monitoring runs and reports the modified state to the form's isolation.
 */
#include "user-interface/equations/EquationEditor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>

#include "Tarnwell.Diagrams/graphs/Node.h"
#include "model/actions/ActionOperator.h"
#include "model/names/NamePath.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/models/VariableModelProvider.h"
#include "user-interface/DocumentTable.h"
#include "user-interface/FormIsolation.h"
#include "user-interface/UiGuard.h"
#include "user-interface/equations/DescriptionPanel.h"
#include "user-interface/equations/DiscriminantPanel.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/SelectedModel.h"

namespace Tarnwell::UI::Equations {

using Names::Variables::VariableModelEvent;
using Names::Variables::VariableModelProvider;
using Events::EventArgs;

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("EquationEditor", text); }
}  // namespace

// Keeps the name handler as one object, so that Leave removes the same handler that Join added.
struct EquationMonitor::NameSubscription {
    Names::Variables::ElementEvents::Handler handler;
};

EquationMonitor::EquationMonitor() : nameSubscription_(std::make_unique<NameSubscription>()) {
    expressionChanged_ = Events::Handler<EventArgs>([this](EventArgs&) { SynchVariableInput(); });
    aliasChanged_ = Events::Handler<EventArgs>([this](EventArgs&) { SynchVariableOutput(); });
    // The name handler has to leave the old variable before the model swaps it, and joins the new
    // one afterwards; otherwise the old variable's renames would still arrive here.
    variableChanging_ = Events::Handler<EventArgs>([this](EventArgs&) { Leave(); });
    variableChanged_ = Events::Handler<EventArgs>([this](EventArgs&) {
        Join(model_ ? model_->GetVariable() : nullptr);
        SynchVariableOutput();
    });
    nameSubscription_->handler =
        Names::Variables::ElementEvents::Handler([this](Names::Variables::ElementEventArgs&) { SynchVariableOutput(); });
}

EquationMonitor::~EquationMonitor() { SetVariableModel(nullptr); }

VariableModel* EquationMonitor::ModelOf(const Documents::DocumentElement& element) {
    return Documents::SelectedModel::Of(element, &VariableModelProvider::GetVariableModel);
}

void EquationMonitor::Synch() {
    Documents::DocumentElement element;
    VariableModel* model = nullptr;
    // Without a document table, or while monitoring is off, the model stays null, and setting it
    // below empties the monitor.
    if (DocumentTable() && IsMonitoring()) {
        element = DocumentTable()->SelectedElement();
        model = ModelOf(element);
    }
    // The old element, and the node whose model the pages show (a reflection shows a node of
    // elsewhere), stay alive until the pages have left that model: the posted call may come
    // after both have left their diagrams.
    Documents::DocumentElement owner = Documents::SelectedModel::NodeOf(model);
    SetVariableModel(model);
    kept_ = model ? std::move(element) : Documents::DocumentElement();
    keptModel_ = std::move(owner);
}

void EquationMonitor::Join(Names::Variables::Variable* v) {
    variable_ = v;
    if (variable_) variable_->Add(Names::Variables::ElementEvent::NameChanged, nameSubscription_->handler);
}

void EquationMonitor::Leave() {
    if (variable_) variable_->Remove(Names::Variables::ElementEvent::NameChanged, nameSubscription_->handler);
    variable_ = nullptr;
}

// Moves the four model handlers and the name handler from the old model to the new one. Either may
// be null, and an unchanged model returns early, so no handler is added twice.
void EquationMonitor::SetVariableModel(VariableModel* model) {
    if (model_ == model) return;
    if (model_) {
        model_->Event(VariableModelEvent::ExpressionChanged) -= expressionChanged_;
        model_->Event(VariableModelEvent::ExpressionAliasChanged) -= aliasChanged_;
        model_->Event(VariableModelEvent::VariableChanging) -= variableChanging_;
        model_->Event(VariableModelEvent::VariableChanged) -= variableChanged_;
        Leave();
    }
    model_ = model;
    if (model_) {
        model_->Event(VariableModelEvent::ExpressionChanged) += expressionChanged_;
        model_->Event(VariableModelEvent::ExpressionAliasChanged) += aliasChanged_;
        model_->Event(VariableModelEvent::VariableChanging) += variableChanging_;
        model_->Event(VariableModelEvent::VariableChanged) += variableChanged_;
        Join(model_->GetVariable());
    }
    // Output and input are renewed, with events of their own, before the model change is
    // announced, so a listener to that last event reads values that belong to the new model.
    SynchVariableOutput();
    SynchVariableInput();
    modelChanged_.Invoke(EventArgs::Empty());
}

// Builds the names shown for the variable. With a last name part of Tank and no alias, the output
// is "...", Tank and Tank; for an initial expression it is "init (...)", Tank and "init (Tank)".
// An alias replaces the third value. Without a model or variable both results are empty.
void EquationMonitor::SynchVariableOutput() {
    std::optional<VariableOutput> output;
    OptText fullName;
    Names::Variables::Variable* v = model_ ? model_->GetVariable() : nullptr;
    if (v) {
        const Names::NamePathPtr& path = v->Name();
        fullName = QString::fromStdString(Names::NamePath::ToString(path));
        // Only the last part of the path is used; a null or empty path gives an empty name.
        const QString name =
            path && path->Count() > 0 ? QString::fromStdString((*path)[path->Count() - 1].Code()) : QString();
        const OptText alias = ToText(model_->ExpressionAlias());
        if (model_->ExpressionInitial())
            output = VariableOutput{QStringLiteral("init (...)"), name, alias.value_or(QStringLiteral("init (") + name + u')')};
        else
            output = VariableOutput{QStringLiteral("..."), name, alias.value_or(name)};
    }
    // The full name is compared too, because two variables can share their last name part and
    // still need different titles.
    if (output == output_ && fullName == fullName_) return;
    output_ = std::move(output);
    fullName_ = std::move(fullName);
    outputChanged_.Invoke(EventArgs::Empty());
}

void EquationMonitor::SynchVariableInput() {
    OptText input;
    if (model_) {
        auto e = model_->Expression();
        // A missing expression and an empty one both count as no input, so going from one to the
        // other raises no event.
        if (e && !e->empty()) input = QString::fromStdString(*e);
    }
    if (input == input_) return;
    input_ = std::move(input);
    inputChanged_.Invoke(EventArgs::Empty());
}

EquationEditor::EquationEditor(QWidget* parent) : QWidget(parent), monitor_(std::make_unique<EquationMonitor>()) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    equationPage_ = new EquationPanel();
    descriptionPage_ = new DescriptionPanel();
    equationStub_ = new EquationPanelStub();
    descriptionStub_ = new DescriptionPanelStub();
    // In each stack the stub is index 0 and the real page index 1; ShowPage and ShowsPage rely on
    // this order.
    for (int i = 0; i < 2; ++i) {
        stacks_[i] = new QStackedWidget();
        stacks_[i]->addWidget(i == 0 ? static_cast<QWidget*>(equationStub_) : descriptionStub_);
        stacks_[i]->addWidget(i == 0 ? static_cast<QWidget*>(equationPage_) : descriptionPage_);
        tabs_->addTab(stacks_[i], QString());
    }
    QFont headerFont = tabs_->tabBar()->font();
    headerFont.setPixelSize(13);
    tabs_->tabBar()->setFont(headerFont);
    stack->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    ok_ = new QPushButton(Tr("OK"), this);
    cancel_ = new QPushButton(Tr("Cancel"), this);
    apply_ = new QPushButton(Tr("Apply"), this);
    for (auto* b : {ok_, cancel_, apply_}) {
        b->setContentsMargins(2, 2, 2, 2);
        buttons->addWidget(b);
    }
    apply_->setEnabled(false);
    stack->addLayout(buttons);
    // Also gives the tabs their headers, since they were added with empty texts.
    ShowPage(0, false);
    ShowPage(1, false);
    equationStub_->setEnabled(false);
    descriptionStub_->setEnabled(false);

    auto on = [](auto fn) { return Events::Handler<EventArgs>([fn](EventArgs&) { fn(); }); };
    monitor_->VariableModelChanged() += on([this] { SyncVariableModel(); });
    monitor_->VariableOutputChanged() += on([this] {
        SyncVariableOutput();
        SetTitle(monitor_->OutputFullName().value_or(QString()));
    });
    monitor_->VariableInputChanged() += on([this] { SyncVariableInput(); });
    // A page's active state picks what its tab shows: the page itself while active, the stub
    // otherwise.
    equationPage_->ActiveChanged() += on([this] { ShowPage(0, equationPage_->Active()); });
    descriptionPage_->ActiveChanged() += on([this] { ShowPage(1, descriptionPage_->Active()); });
    equationPage_->ModifiedChanged() += on([this] { SyncModified(); });
    equationPage_->Discriminant().ModifiedChanged() += on([this] { SyncModified(); });
    descriptionPage_->ModifiedChanged() += on([this] { SyncModified(); });
    // A draft begun on the equation page is handed to the other two panels, so that they share it.
    equationPage_->VariableDraftChanged() += on([this] {
        equationPage_->Discriminant().SetVariableDraft(equationPage_->VariableDraft());
        descriptionPage_->SetVariableDraft(equationPage_->VariableDraft());
    });
    // The left-hand side offered by the discriminant panel goes to both pages, and an empty value
    // withdraws it from them.
    equationPage_->Discriminant().VariableDiscriminantChanged() += on([this] {
        const auto d = equationPage_->Discriminant().VariableDiscriminant();
        equationPage_->SetVariableDiscriminant(d);
        descriptionPage_->SetVariableDiscriminant(d);
    });

    connect(ok_, &QPushButton::clicked, this, [this] {
        Utils::Guarded("EquationEditor.OK", [&] {
            // Runs before the command is raised, so listeners find the edits already written; an
            // exception here leaves the command unraised.
            ApplyChanges();
            okCommand_.Invoke(EventArgs::Empty());
        });
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        Utils::Guarded("EquationEditor.Apply", [&] {
            ApplyChanges();
            applyCommand_.Invoke(EventArgs::Empty());
        });
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        Utils::Guarded("EquationEditor.Cancel", [&] {
            ResetChanges();
            cancelCommand_.Invoke(EventArgs::Empty());
        });
    });
}

EquationEditor::~EquationEditor() {
    SetProjectForm(nullptr);
    // Pages leave the model before the monitor forgets it.
    ++suspension_;
    for (ModelPanel* p : {static_cast<ModelPanel*>(equationPage_), static_cast<ModelPanel*>(&equationPage_->Discriminant()),
                          static_cast<ModelPanel*>(descriptionPage_)})
        p->SetVariableModel(nullptr);
    monitor_->Dispose();
}

void EquationEditor::SetProjectForm(Designer::IProjectForm* form) {
    if (form_ == form) return;
    // The old form has to be released while form_ still points to it, because the claim must be
    // removed from the form it was made on.
    if (form_) {
        monitor_->SetDocumentTable(nullptr);
        form_->RemoveIsolationClaimant(*this);
    }
    form_ = form;
    if (form_) {
        monitor_->SetDocumentTable(&form_->DocumentTable());
        form_->AddIsolationClaimant(*this);
    }
    formChanged_.Invoke(EventArgs::Empty());
}

bool EquationEditor::ShowsPage(int tab) const { return stacks_[tab]->currentIndex() == 1; }

void EquationEditor::ShowPage(int tab, bool real) {
    static const char* const headers[] = {QT_TRANSLATE_NOOP("EquationEditor", "Equation"),
                                          QT_TRANSLATE_NOOP("EquationEditor", "Description")};
    tabs_->setTabText(tab, Tr(headers[tab]));
    if (stacks_[tab]->currentIndex() != (real ? 1 : 0)) stacks_[tab]->setCurrentIndex(real ? 1 : 0);
}

// Returns to the Equation tab and activates its page. A model with an expression table leaves the
// current tab as it is, and without a model the tab changes but no page is activated.
void EquationEditor::Activate() {
    VariableModel* m = monitor_->GetVariableModel();
    if (!m) {
        tabs_->setCurrentIndex(0);
        return;
    }
    if (m->ExpressionTable()) return;
    tabs_->setCurrentIndex(0);
    equationPage_->Activate();
}

// While Showing() is false, the three steps hand the pages no model, output or input, which is why
// both showing and hiding the editor call this.
void EquationEditor::SyncEditor() {
    SyncVariableModel();
    SyncVariableOutput();
    SyncVariableInput();
}

void EquationEditor::SyncVariableModel() {
    ++suspension_;
    // Resumes in a destructor, so the counter drops again even when a page throws.
    struct Resume {
        EquationEditor* e;
        ~Resume() { e->ResumeModification(); }
    } resume{this};
    VariableModel* m = Showing() ? monitor_->GetVariableModel() : nullptr;
    equationStub_->setEnabled(m != nullptr);
    descriptionStub_->setEnabled(m != nullptr);
    equationPage_->SetVariableModel(m);
    equationPage_->Discriminant().SetVariableModel(m);
    equationStub_->SetVariableModel(m);
    descriptionPage_->SetVariableModel(m);
    descriptionStub_->SetVariableModel(m);
}

void EquationEditor::SyncVariableOutput() {
    const auto output = Showing() ? monitor_->Output() : std::nullopt;
    equationPage_->SetVariableOutput(output);
    equationPage_->Discriminant().SetVariableOutput(output);
    equationStub_->SetVariableOutput(output);
    descriptionPage_->SetVariableOutput(output);
    descriptionStub_->SetVariableOutput(output);
}

void EquationEditor::SyncVariableInput() {
    const OptText input = Showing() ? monitor_->VariableInput() : std::nullopt;
    equationPage_->SetVariableInput(input);
    equationPage_->Discriminant().SetVariableInput(input);
    equationStub_->SetVariableInput(input);
    descriptionPage_->SetVariableInput(input);
    descriptionStub_->SetVariableInput(input);
}

// The counter allows nesting. If applying raises it to 1 and a model change inside raises it to 2,
// the inner resume brings it back to 1 and does nothing more; the outer one reaches 0 and combines
// the three flags once.
void EquationEditor::ResumeModification() {
    if (--suspension_ == 0)
        SetModified(equationPage_->Modified() || equationPage_->Discriminant().Modified() || descriptionPage_->Modified());
}

void EquationEditor::SyncModified() {
    if (suspension_ > 0) return;
    SetModified(equationPage_->Modified() || equationPage_->Discriminant().Modified() || descriptionPage_->Modified());
}

void EquationEditor::SetModified(bool value) {
    if (modified_ == value) return;
    modified_ = value;
    // Apply can be pressed only while there is something to write; OK and Cancel stay available.
    apply_->setEnabled(value);
    modifiedChanged_.Invoke(EventArgs::Empty());
}

void EquationEditor::SetTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    titleChanged_.Invoke(EventArgs::Empty());
}

// Writes the modified pages to the model as one logged operation. Without a form, or with a log
// that is not recording, the pages are applied unlogged.
void EquationEditor::ApplyChanges() {
    if (!modified_) return;
    ++suspension_;
    struct Resume {
        EquationEditor* e;
        ~Resume() { e->ResumeModification(); }
    } resume{this};
    Actions::ActionOperator* log = form_ ? &form_->ActionLog() : nullptr;
    // Held for the scope: an exception cancels what the pages logged.
    std::optional<Actions::ActionOperator::Operation> operation;
    if (log && log->IsRecording()) {
        operation.emplace(*log, Tr("Changing the equation...").toStdString());
        // Logged before the pages' changes, with its resuming partner after them, so the two
        // entries enclose everything the pages log.
        log->Log(std::make_shared<Designer::ProjectEditorSuspending>(*this));
    }
    // Each flag is read when its turn comes, so a page already cleared by an earlier step is
    // passed over.
    if (equationPage_->Modified()) equationPage_->ApplyChanges();
    if (equationPage_->Discriminant().Modified()) equationPage_->Discriminant().ApplyChanges();
    if (descriptionPage_->Modified()) descriptionPage_->ApplyChanges();
    if (operation) {
        log->Log(std::make_shared<Designer::ProjectEditorResuming>(*this));
        operation->Complete();
    }
}

void EquationEditor::ResetChanges() {
    if (!modified_) return;
    ++suspension_;
    struct Resume {
        EquationEditor* e;
        ~Resume() { e->ResumeModification(); }
    } resume{this};
    // Unlike applying, this opens no logged operation, and pages without edits are left alone.
    if (equationPage_->Modified()) equationPage_->ResetChanges();
    if (equationPage_->Discriminant().Modified()) equationPage_->Discriminant().ResetChanges();
    if (descriptionPage_->Modified()) descriptionPage_->ResetChanges();
}

// Claims the isolation only when there are unapplied edits and no other isolator holds it.
void EquationEditor::ReclaimIsolation() {
    if (!form_ || !modified_) return;
    auto& isolation = form_->Isolation();
    if (!isolation.Isolator()) isolation.SetIsolator(this);
}

void EquationEditor::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Utils::Guarded("EquationEditor.Visible", [&] { SyncEditor(); });
}

void EquationEditor::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    Utils::Guarded("EquationEditor.Hidden", [&] { SyncEditor(); });
}

EquationEditorTool::EquationEditorTool(QWidget* parent) : QWidget(parent), editor_(new EquationEditor(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    // Off until the tool is shown or its editor is modified; CheckEditorMonitoring decides from
    // then on.
    editor_->Monitor().SetMonitoring(false);
    firstTab_ = Events::Handler<EventArgs>([this](EventArgs&) { editor_->Tabs().setCurrentIndex(0); });
    editor_->OKCommand() += firstTab_;
    editor_->CancelCommand() += firstTab_;
    modifiedChanged_ = Events::Handler<EventArgs>([this](EventArgs&) { EditorModifiedChanged(); });
    editor_->ModifiedChanged() += modifiedChanged_;
}

// The editor is a child, destroyed after this object is no longer a tool: it must not call back.
EquationEditorTool::~EquationEditorTool() {
    editor_->OKCommand() -= firstTab_;
    editor_->CancelCommand() -= firstTab_;
    editor_->ModifiedChanged() -= modifiedChanged_;
}

// A hidden tool with unapplied edits goes on monitoring, so the pages do not lose the model being
// edited. Once those edits are applied or reset, the modified event leads back here and monitoring
// stops.
void EquationEditorTool::CheckEditorMonitoring() {
    editor_->Monitor().SetMonitoring(isVisible() || editor_->Modified());
}

// Called when edits begin and when they end, so the isolation learns of both; without a form only
// the monitoring is updated.
void EquationEditorTool::EditorModifiedChanged() {
    if (auto* form = editor_->ProjectForm()) form->Isolation().FollowEditor(editor_, editor_->Modified(), "equation editor");
    CheckEditorMonitoring();
}

void EquationEditorTool::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Utils::Guarded("EquationEditorTool.Visible", [&] {
        CheckEditorMonitoring();
        editor_->Activate();
    });
}

void EquationEditorTool::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    Utils::Guarded("EquationEditorTool.Hidden", [&] {
        CheckEditorMonitoring();
        // Also run on hiding, so that the tool usually opens on the Equation tab the next time.
        editor_->Activate();
    });
}

}  // namespace Tarnwell::UI::Equations
