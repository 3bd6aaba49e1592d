#pragma once
#include <QWidget>
#include <memory>

#include "user-interface/DocumentElement.h"
#include "user-interface/DocumentTableMonitor.h"
#include "user-interface/IProjectForm.h"
#include "user-interface/ProjectEditorActions.h"
#include "user-interface/equations/ModelPanel.h"

class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace Tarnwell::Names::Variables {
class Variable;
}

namespace Tarnwell::UI::Equations {

class DescriptionPanel;
class EquationPanel;

// Follows the selected element of a document table and exposes the selected variable's model
// with the texts the pages show.
class EquationMonitor final : public Documents::DocumentTableMonitor {
public:
    EquationMonitor();
    ~EquationMonitor() override;

    VariableModel* GetVariableModel() const { return model_; }
    // Label, name and text; none without a variable.
    const std::optional<VariableOutput>& Output() const { return output_; }
    // The full name of the variable; none without one.
    const OptText& OutputFullName() const { return fullName_; }
    const OptText& VariableInput() const { return input_; }

    Events::Multicast<Events::EventArgs>& VariableModelChanged() { return modelChanged_; }
    Events::Multicast<Events::EventArgs>& VariableOutputChanged() { return outputChanged_; }
    Events::Multicast<Events::EventArgs>& VariableInputChanged() { return inputChanged_; }

    // The variable model that a selected element stands for, or null.
    static VariableModel* ModelOf(const Documents::DocumentElement& element);

protected:
    void Synch() override;

private:
    void SetVariableModel(VariableModel* model);
    void SynchVariableOutput();
    void SynchVariableInput();
    void Join(Names::Variables::Variable* v);
    void Leave();

    VariableModel* model_ = nullptr;
    // Holds a deleted node (and so its model) until the editor has let go of it.
    Documents::DocumentElement kept_, keptModel_;
    Names::Variables::Variable* variable_ = nullptr;
    std::optional<VariableOutput> output_;
    OptText fullName_, input_;
    Events::Handler<Events::EventArgs> expressionChanged_, aliasChanged_, variableChanging_, variableChanged_;
    struct NameSubscription;
    std::unique_ptr<NameSubscription> nameSubscription_;
    Events::Multicast<Events::EventArgs> modelChanged_, outputChanged_, inputChanged_;
};

// The side-column editor of the selected variable: "Equation" and "Description" tabs, OK,
// Cancel and Apply. Apply writes all pages as one undo step "Changing the equation...".
class EquationEditor final : public QWidget, public Designer::IProjectEditor, public Designer::IIsolationClaimant {
public:
    explicit EquationEditor(QWidget* parent = nullptr);
    ~EquationEditor() override;

    Designer::IProjectForm* ProjectForm() const { return form_; }
    void SetProjectForm(Designer::IProjectForm* form);
    EquationMonitor& Monitor() { return *monitor_; }
    bool Modified() const { return modified_; }
    const QString& Title() const { return title_; }

    QTabWidget& Tabs() const { return *tabs_; }
    EquationPanel& EquationPage() const { return *equationPage_; }
    DescriptionPanel& DescriptionPage() const { return *descriptionPage_; }
    EquationPanelStub& EquationStub() const { return *equationStub_; }
    DescriptionPanelStub& DescriptionStub() const { return *descriptionStub_; }
    QPushButton& OKButton() const { return *ok_; }
    QPushButton& CancelButton() const { return *cancel_; }
    QPushButton& ApplyButton() const { return *apply_; }
    // Whether the tab shows its real page rather than its stub.
    bool ShowsPage(int tab) const;

    void Activate();
    void SyncEditor();
    void ApplyChanges();
    void ResetChanges();
    void SuspendModification() override { ++suspension_; }
    void ResumeModification() override;
    const Events::Lifetime& EditorLifetime() const override { return lifetime_; }
    void ReclaimIsolation() override;

    Events::Multicast<Events::EventArgs>& ModifiedChanged() { return modifiedChanged_; }
    Events::Multicast<Events::EventArgs>& OKCommand() { return okCommand_; }
    Events::Multicast<Events::EventArgs>& CancelCommand() { return cancelCommand_; }
    Events::Multicast<Events::EventArgs>& ApplyCommand() { return applyCommand_; }
    Events::Multicast<Events::EventArgs>& TitleChanged() { return titleChanged_; }
    Events::Multicast<Events::EventArgs>& ProjectFormChanged() { return formChanged_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Hidden, the editor lets go of its variable, unless that would drop a pending edit.
    bool Showing() const { return isVisible() || modified_; }
    void SyncVariableModel();
    void SyncVariableOutput();
    void SyncVariableInput();
    void SyncModified();
    void SetModified(bool value);
    void SetTitle(const QString& title);
    void ShowPage(int tab, bool real);

    Designer::IProjectForm* form_ = nullptr;
    std::unique_ptr<EquationMonitor> monitor_;
    QTabWidget* tabs_;
    QStackedWidget* stacks_[2];
    EquationPanel* equationPage_;
    DescriptionPanel* descriptionPage_;
    EquationPanelStub* equationStub_;
    DescriptionPanelStub* descriptionStub_;
    QPushButton *ok_, *cancel_, *apply_;
    int suspension_ = 0;
    bool modified_ = false;
    QString title_;
    Events::Lifetime lifetime_;
    Events::Multicast<Events::EventArgs> modifiedChanged_, okCommand_, cancelCommand_, applyCommand_, titleChanged_,
        formChanged_;
};

// What the main form places in its side column: one editor, whose pending edit isolates the
// form and keeps the monitor following the selection.
class EquationEditorTool final : public QWidget {
public:
    explicit EquationEditorTool(QWidget* parent = nullptr);
    ~EquationEditorTool() override;
    EquationEditor& Editor() const { return *editor_; }
    void CheckEditorMonitoring();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void EditorModifiedChanged();

    EquationEditor* editor_;
    Events::Handler<Events::EventArgs> firstTab_, modifiedChanged_;
};

}  // namespace Tarnwell::UI::Equations
