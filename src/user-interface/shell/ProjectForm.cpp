#include "user-interface/shell/ProjectForm.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <cassert>

#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "equation-language/syntax/SyntacticNameRegistry.h"
#include "model/actions/ActionScopes.h"
#include "model/names/AdapterServer.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/ModelEquationContent.h"
#include "user-interface/Overlays.h"
#include "user-interface/UiGuard.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectHelp.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/ReferenceInitializer.h"
#include "user-interface/shell/SideColumnSplitter.h"
#include "user-interface/shell/ProjectToolBar.h"

namespace Tarnwell::UI::Projects {

namespace {

std::string NewContextName() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// The equation language's reserved names cannot name a diagram, a variable or a sub-domain.
void RefuseReservedNames(Names::AdapterProbeArgs& e) {
    namespace Terms = Lang::Syntaxis::Terms;
    if (Terms::SyntacticNameRegistry::ToCode(e.NewName.Code()) != Terms::SyntacticNameCode::Custom)
        e.Accepted = false;
}

}  // namespace

// The form's nine keys. None acts while an overlay is open or while a side editor has the
// keyboard focus: there the keys belong to the editor's text.
class ProjectForm::Shortcuts {
public:
    explicit Shortcuts(ProjectForm& form) : form_(form) {
        auto& table = form.Diagrams();
        Bind(QKeySequence(Qt::CTRL | Qt::Key_Z), form.UndoCommand());
        Bind(QKeySequence(Qt::CTRL | Qt::Key_Y), form.RedoCommand());
        Bind(QKeySequence(Qt::CTRL | Qt::Key_X), table.CutCommand());
        Bind(QKeySequence(Qt::CTRL | Qt::Key_C), table.CopyCommand());
        Bind(QKeySequence(Qt::CTRL | Qt::Key_V), table.PasteCommand());
        Bind(QKeySequence(Qt::Key_Delete), table.DeleteCommand());
        Bind(QKeySequence(Qt::CTRL | Qt::Key_A), table.SelectAllCommand());
        Bind(QKeySequence(Qt::CTRL | Qt::Key_S), form.File().SaveCommand());
        Bind(QKeySequence(Qt::CTRL | Qt::Key_O), form.File().OpenCommand());
    }

private:
    void Bind(const QKeySequence& keys, Documents::TableCommand& command) {
        auto* shortcut = new QShortcut(keys, &form_.TopLevel());
        shortcut->setContext(Qt::WindowShortcut);
        Documents::TableCommand* c = &command;
        QObject::connect(shortcut, &QShortcut::activated, [this, c] {
            form_.Guarded([this, c] {
                if (Dead()) return;
                if (c->CanExecute()) c->Execute();
            });
        });
    }
    bool Dead() const {
        if (form_.Isolation().Isolator()) return true;
        QWidget* focus = QApplication::focusWidget();
        return focus && form_.side_ && (focus == form_.side_ || form_.side_->isAncestorOf(focus));
    }

    ProjectForm& form_;
};

ProjectForm::ProjectForm(Tarnwell::Projects::SolutionFactory solutionFactory, std::unique_ptr<IFileDialogs> dialogs)
    : window_(std::make_unique<MainWindow>(*this)),
      context_(NewContextName()),
      operationLogger_(log_, context_),
      register_(operationLogger_) {
    register_.SetActionLogger(&log_);
    project_ = std::make_unique<Tarnwell::Projects::LoggingProject>(std::move(solutionFactory), register_, context_);
    project_->SetName(Names::Name::FromText(QCoreApplication::translate("ProjectForm", "Model 1").toStdString()));
    if (Solutions::Solution* s = project_->Solution()) {
        s->GetVariableSystem().Activate();
        s->ResultSystem().Activate();
    }
    project_->NameAdapterServer().Activate();
    project_->SubdomainAdapterServer().Activate();
    project_->NameAdapterServer().AddAdapterProbing(Names::AdapterProbeHandler(RefuseReservedNames));
    project_->SubdomainAdapterServer().AddAdapterProbing(Names::AdapterProbeHandler(RefuseReservedNames));

    table_ = std::make_unique<Documents::DiagramTable>(Documents::MakeModelEquationContent);
    table_->SetGraphs(&project_->Graphs());
    tableMenu_ = std::make_unique<Documents::DiagramTableMenu>();
    tableMenu_->SetDiagramTable(table_.get());
    table_->PopupCalled() +=
        Utils::PopupCallEventHandler([this](Utils::DocumentCallEventArgs& e) { Guarded([&] { Popup(e.Call); }); });
    // The side editors come with their own issue: the choice of editor by the selected element
    // joins here.

    simulation_ = std::make_unique<ProjectSimulation>(*this);
    file_ = std::make_unique<ProjectFile>(*this, std::move(dialogs));
    referencing_ = std::make_unique<ProjectReferencing>(*this);
    help_ = std::make_unique<ProjectHelp>(*this);
    toolbar_ = new ProjectToolBar(*this);

    undo_ = std::make_unique<Documents::TableCommand>(
        [this] { log_.Undo(); }, [this] { return log_.CanUndo() && !table_->BlocksUndo(); }, undoChanged_);
    redo_ = std::make_unique<Documents::TableCommand>(
        [this] { log_.Redo(); }, [this] { return log_.CanRedo() && !table_->BlocksRedo(); }, redoChanged_);
    log_.AddCanUndoChanged(Events::Handler<Events::EventArgs>([this](Events::EventArgs& e) { undoChanged_.Invoke(e); }));
    log_.AddCanRedoChanged(Events::Handler<Events::EventArgs>([this](Events::EventArgs& e) { redoChanged_.Invoke(e); }));
    table_->BlocksUndoChanged() += Events::Handler<Events::EventArgs>([this](Events::EventArgs& e) { undoChanged_.Invoke(e); });
    table_->BlocksRedoChanged() += Events::Handler<Events::EventArgs>([this](Events::EventArgs& e) { redoChanged_.Invoke(e); });

    menu_ = std::make_unique<ProjectMenu>(*this);
    BuildLayout();

    isolation_.Add(table_->TabControl());
    isolation_.Add(menu_->MenuControl());
    isolation_.Add(popup_);
    popup_->Closed() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { OnPopupClosed(); });

    auto* sideLayout = new QVBoxLayout(side_);
    sideLayout->setContentsMargins(0, 4, 4, 4);
    equationTool_ = new Equations::EquationEditorTool(side_);
    sideLayout->addWidget(equationTool_);
    equationTool_->Editor().SetProjectForm(this);
    // The side editors are members of the isolation as the document area is: an overlay
    // disables them, and a modified one is itself the isolator.
    isolation_.Add(&equationTool_->Editor());
    plotTool_ = new Graphs::PlotEditorTool(side_);
    plotTool_->hide();
    sideLayout->addWidget(plotTool_);
    plotTool_->Editor().SetProjectForm(this);
    isolation_.Add(&plotTool_->Editor());
    // OK, Cancel and Apply end the edit: the keys go back to the document, so that Ctrl+Z undoes
    // what was applied (the form's keys are off while the side column has the focus).
    Events::Handler<Events::EventArgs> backToDocument([this](Events::EventArgs&) { Guarded([this] { FocusDocument(); }); });
    for (auto* command : {&equationTool_->Editor().OKCommand(), &equationTool_->Editor().CancelCommand(),
                          &equationTool_->Editor().ApplyCommand(), &plotTool_->Editor().OKCommand(),
                          &plotTool_->Editor().CancelCommand(), &plotTool_->Editor().ApplyCommand()})
        *command += backToDocument;
    table_->SelectedElementChanged() +=
        Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { Guarded([this] { ChooseSideEditor(); }); });
    side_->show();
    // The editor keeps a narrow column; the diagrams take what the window gains.
    if (auto* work = qobject_cast<QSplitter*>(side_->parentWidget())) work->setStretchFactor(1, 0);
    // The diagrams, not the side editor, have the keys when the window first shows.
    table_->TabControl()->setFocus();

    log_.Clear();
    shortcuts_ = std::make_unique<Shortcuts>(*this);
}

ProjectForm::~ProjectForm() {
    // The editor follows the table and writes to the log: it goes before either.
    delete plotTool_;
    plotTool_ = nullptr;
    delete equationTool_;
    equationTool_ = nullptr;
    // The toolbar listens to the table and the log, which go before the window that holds it.
    delete toolbar_;
    toolbar_ = nullptr;
    shortcuts_.reset();
    menu_.reset();
    referencing_.reset();
    help_.reset();
    file_.reset();
    simulation_.reset();
    tableMenu_.reset();
    table_->SetGraphs(nullptr);
    table_.reset();
    log_.Clear();
    project_->NameAdapterServer().Deactivate();
    project_->SubdomainAdapterServer().Deactivate();
    project_.reset();
    log_.Clear();
}

void ProjectForm::BuildLayout() {
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("rootControl"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu bar sits inside the root panel, above the toolbar and the work area.
    layout->setMenuBar(menu_->MenuControl());
    // Not part of the isolation: its buttons stay usable under an overlay.
    layout->addWidget(toolbar_);
    auto* work = new SideColumnSplitter;
    auto* documents = new QWidget;
    auto* documentsLayout = new QVBoxLayout(documents);
    documentsLayout->setContentsMargins(4, 4, 4, 4);
    documentsLayout->addWidget(table_->TabControl());
    work->addWidget(documents);
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("sideColumn"));
    side->hide();
    work->addWidget(side);
    work->setStretchFactor(0, 1);
    layout->addWidget(work, 1);
    // A child over everything else, never a window of its own.
    popup_ = new Utils::OverlayPopup(root);
    popup_->hide();

    auto* windowLayout = new QVBoxLayout(window_.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);
    root_ = root;
    side_ = side;
}

Solutions::Solution& ProjectForm::Solution() {
    Solutions::Solution* s = project_->Solution();
    assert(s && "the form's project has a solution");
    return *s;
}

Names::AdapterServer& ProjectForm::NameServer() { return project_->NameAdapterServer(); }

QWidget& ProjectForm::TopLevel() { return *window_; }

void ProjectForm::Popup(PopupFiller filler) {
    popup_->SetOpen(false);
    QWidget* focus = QApplication::focusWidget();
    if (!popup_->isAncestorOf(focus)) focusBeforePopup_ = focus;
    if (filler) filler(*popup_);
    popup_->SetOpen(true);
    isolation_.SetIsolator(popup_);
    // An overlay that placed the focus itself (a prompt on its text) keeps it there.
    if (QWidget* child = popup_->Child()) {
        QWidget* placed = window_->focusWidget();
        if (!placed || !child->isAncestorOf(placed)) child->setFocus();
    }
}

void ProjectForm::PopupWithFinalization(PopupFiller filler, std::function<void()> finalization) {
    // An overlay still open closes first and runs its own finalisation then.
    popup_->SetOpen(false);
    SetPopupFinalization(std::move(finalization));
    Popup(std::move(filler));
}

void ProjectForm::SetPopupFinalization(std::function<void()> finalization) {
    while (finalization_) {
        auto pending = std::move(finalization_);
        finalization_ = nullptr;
        pending();
    }
    finalization_ = std::move(finalization);
}

void ProjectForm::AddIsolationClaimant(Designer::IIsolationClaimant& editor) {
    if (std::find(claimants_.begin(), claimants_.end(), &editor) == claimants_.end()) claimants_.push_back(&editor);
}

void ProjectForm::RemoveIsolationClaimant(Designer::IIsolationClaimant& editor) { std::erase(claimants_, &editor); }

void ProjectForm::OnPopupClosed() {
    Guarded([this] { SetPopupFinalization(nullptr); });
    // Only the popup ever isolates the form while an overlay is open.
    assert((!isolation_.Isolator() || isolation_.Isolator() == popup_) && "another control holds the isolation");
    if (isolation_.Isolator() == popup_) isolation_.SetIsolator(nullptr);
    // A side editor with an edit still pending takes the isolation back.
    for (auto* c : std::vector<Designer::IIsolationClaimant*>(claimants_))
        Guarded([c] { c->ReclaimIsolation(); });
    // Hiding the overlay passed the focus on along the chain, perhaps into the side column;
    // it goes back where it was.
    if (focusBeforePopup_ && focusBeforePopup_->isEnabled() && focusBeforePopup_->isVisible())
        focusBeforePopup_->setFocus(Qt::OtherFocusReason);
    focusBeforePopup_ = nullptr;
    popupClosed_.Invoke(Events::EventArgs::Empty());
}

// A variable brings the equation editor into the side column, a chart the chart editor; any
// other selection leaves the column as it is.
void ProjectForm::ChooseSideEditor() {
    // The form's teardown deletes the side editors before the diagram tabs, whose going changes
    // the selected tab.
    if (!plotTool_ || !equationTool_) return;
    const Documents::DocumentElement& element = table_->SelectedElement();
    if (Equations::EquationMonitor::ModelOf(element)) {
        plotTool_->hide();
        equationTool_->show();
    } else if (Graphs::PlotMonitor::ModelOf(element)) {
        equationTool_->hide();
        plotTool_->show();
    }
}

void ProjectForm::FocusDocument() {
    QWidget* target = table_->DisplayControl();
    if (!target || !target->isVisible() || !target->isEnabled()) target = table_->TabControl();
    target->setFocus(Qt::OtherFocusReason);
}

void ProjectForm::ShowMessage(const QString& text) {
    Popup([this, text](Utils::OverlayPopup& popup) { Utils::MessageControl::ShowIn(popup, text, root_.data()); });
}

void ProjectForm::Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Utils::ReportError("ProjectForm", std::current_exception());
        try {
            ShowMessage(QString::fromStdString(e.what()));
        } catch (...) {
            Utils::ReportError("ProjectForm", std::current_exception());
        }
    } catch (...) {
        Utils::ReportError("ProjectForm", std::current_exception());
    }
}

bool ProjectForm::OnClosing() {
    if (closeConfirmed_ || !log_.Modified()) return true;
    file_->IsSaved([this](bool go) {
        if (!go) return;
        closeConfirmed_ = true;
        // After the overlay's own handler has finished.
        QMetaObject::invokeMethod(window_.get(), [w = QPointer<QWidget>(window_.get())] {
            if (w) w->close();
        }, Qt::QueuedConnection);
    });
    return false;
}

void ProjectForm::OnClosed() {
    if (Solutions::Solution* s = project_->Solution()) s->ResultSystem().Deactivate();
}

void ProjectForm::OnActivated() {
    table_->Verify();
    if (!active_) {
        active_ = true;
        table_->SetEditable();
    }
}

void ProjectForm::OnDeactivated() {
    if (active_) {
        active_ = false;
        table_->UnsetEditable();
    }
}

}  // namespace Tarnwell::UI::Projects
