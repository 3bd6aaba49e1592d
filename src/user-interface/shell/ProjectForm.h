#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "Tarnwell.Diagrams/operations/OperationActionLogger.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "model/actions/ActionOperator.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/FormIsolation.h"
#include "user-interface/IProjectForm.h"
#include "user-interface/project/Project.h"

class QWidget;

namespace Tarnwell::UI::Utils {
class OverlayPopup;
}

namespace Tarnwell::UI::Equations {
class EquationEditorTool;
}
namespace Tarnwell::UI::Graphs {
class PlotEditorTool;
}

namespace Tarnwell::UI::Projects {

class IFileDialogs;
class MainWindow;
class ProjectFile;
class ProjectHelp;
class ProjectMenu;
class ProjectSimulation;
class ProjectReferencing;
class ProjectToolBar;

// The one main form: it owns the project with its undo log and operation context, the diagram
// area, the file commands, the menu, the overlay popup and the window that shows them all, and
// keeps the rule that while an overlay is open nothing else of the form can be used.
class ProjectForm final : public Designer::IProjectForm {
public:
    // dialogs: the file pickers; Qt's own when none is given.
    explicit ProjectForm(Tarnwell::Projects::SolutionFactory solutionFactory,
                         std::unique_ptr<IFileDialogs> dialogs = nullptr);
    ~ProjectForm() override;
    ProjectForm(const ProjectForm&) = delete;
    ProjectForm& operator=(const ProjectForm&) = delete;

    // IProjectForm
    Actions::ActionOperator& ActionLog() override { return log_; }
    Solutions::Solution& Solution() override;
    Solutions::Solution* SolutionOrNull() override { return project_->Solution(); }
    Names::AdapterServer& NameServer() override;
    Documents::DocumentTable& DocumentTable() override { return *table_; }
    Utils::FormIsolation& Isolation() override { return isolation_; }
    void Popup(PopupFiller filler) override;
    void PopupWithFinalization(PopupFiller filler, std::function<void()> finalization) override;
    Events::Multicast<Events::EventArgs>& PopupClosed() override { return popupClosed_; }
    QWidget& TopLevel() override;
    void AddIsolationClaimant(Designer::IIsolationClaimant& editor) override;
    void RemoveIsolationClaimant(Designer::IIsolationClaimant& editor) override;

    // Replaces the pending finalisation; a different pending one runs first.
    void SetPopupFinalization(std::function<void()> finalization);

    Tarnwell::Projects::LoggingProject& Project() { return *project_; }
    Diagrams::Operations::OperationContext& OperationContext() { return context_; }
    Documents::DiagramTable& Diagrams() { return *table_; }
    ProjectFile& File() { return *file_; }
    ProjectSimulation& Simulation() { return *simulation_; }
    ProjectReferencing& Referencing() { return *referencing_; }
    ProjectHelp& Help() { return *help_; }
    ProjectToolBar& ToolBar() { return *toolbar_; }
    ProjectMenu& Menu() { return *menu_; }
    Utils::OverlayPopup& Overlay() { return *popup_; }
    MainWindow& Window() { return *window_; }
    // The grid of menu, toolbar, overlay and work area.
    QWidget& RootPanel() { return *root_; }
    // The column right of the diagrams where the side editors go.
    QWidget& SideColumn() { return *side_; }
    // The equation editor of the selected variable, in the side column.
    Equations::EquationEditorTool& EquationTool() { return *equationTool_; }
    // The chart editor of the selected chart, in the side column in place of the equation editor.
    Graphs::PlotEditorTool& PlotTool() { return *plotTool_; }

    Documents::TableCommand& UndoCommand() { return *undo_; }
    Documents::TableCommand& RedoCommand() { return *redo_; }

    // The window asks whether it may close: true at once for a model without unsaved changes;
    // otherwise the save question is shown and the window closes later, after No or a successful
    // save.
    bool OnClosing();
    void OnClosed();
    void OnActivated();
    void OnDeactivated();

    // Runs fn and shows what it throws in a message overlay: nothing crosses the event loop.
    void Guarded(const std::function<void()>& fn);
    void ShowMessage(const QString& text);

private:
    class Shortcuts;
    void BuildLayout();
    void BindKeys();
    void OnPopupClosed();
    void ChooseSideEditor();
    // Gives the keyboard to the selected document's control.
    void FocusDocument();

    // Declared first: the window goes last, after everything that refers into it.
    std::unique_ptr<MainWindow> window_;
    Actions::ActionOperator log_;
    Diagrams::Operations::OperationContext context_;
    Diagrams::Operations::OperationActionLogger operationLogger_;
    Diagrams::Operations::OperationActionRegister register_;
    std::unique_ptr<Tarnwell::Projects::LoggingProject> project_;
    std::unique_ptr<Documents::DiagramTable> table_;
    std::unique_ptr<Documents::DiagramTableMenu> tableMenu_;
    std::unique_ptr<ProjectSimulation> simulation_;
    std::unique_ptr<ProjectFile> file_;
    std::unique_ptr<ProjectReferencing> referencing_;
    std::unique_ptr<ProjectHelp> help_;
    // Owned by the root panel; deleted first in the destructor.
    ProjectToolBar* toolbar_ = nullptr;
    Events::Multicast<Documents::EventArgs> undoChanged_, redoChanged_;
    std::unique_ptr<Documents::TableCommand> undo_, redo_;
    std::unique_ptr<ProjectMenu> menu_;
    Utils::FormIsolation isolation_;
    QPointer<QWidget> root_, side_, focusBeforePopup_;
    // Owned by the side column; deleted first in the destructor.
    Equations::EquationEditorTool* equationTool_ = nullptr;
    Graphs::PlotEditorTool* plotTool_ = nullptr;
    Utils::OverlayPopup* popup_ = nullptr;
    std::function<void()> finalization_;
    std::vector<Designer::IIsolationClaimant*> claimants_;
    Events::Multicast<Events::EventArgs> popupClosed_;
    bool closeConfirmed_ = false;
    bool active_ = true;
    std::unique_ptr<Shortcuts> shortcuts_;
};

}  // namespace Tarnwell::UI::Projects
