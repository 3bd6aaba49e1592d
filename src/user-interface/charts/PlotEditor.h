#pragma once
#include <QWidget>
#include <memory>

#include "user-interface/DocumentElement.h"
#include "user-interface/DocumentTableMonitor.h"
#include "user-interface/IProjectForm.h"
#include "user-interface/ProjectEditorActions.h"
#include "user-interface/charts/PlotPanels.h"

class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace Tarnwell::UI::Graphs {

// Follows the selected element of a document table and exposes the chart it stands for.
class PlotMonitor final : public Documents::DocumentTableMonitor {
public:
    PlotMonitor() = default;
    ~PlotMonitor() override;

    Plots::PlotModel* PlotModel() const { return model_; }

    Events::Multicast<Events::EventArgs>& PlotModelChanging() { return modelChanging_; }
    Events::Multicast<Events::EventArgs>& PlotModelChanged() { return modelChanged_; }

    // The chart that a selected element stands for, or null.
    static Plots::PlotModel* ModelOf(const Documents::DocumentElement& element);

protected:
    void Synch() override;
    virtual void OnPlotModelChanging(Events::EventArgs& e) { modelChanging_.Invoke(e); }
    virtual void OnPlotModelChanged(Events::EventArgs& e) { modelChanged_.Invoke(e); }

private:
    void SetPlotModel(Plots::PlotModel* model);

    Plots::PlotModel* model_ = nullptr;
    // Holds a deleted node (and so its settings) until the editor has let go of it.
    Documents::DocumentElement kept_, keptModel_;
    Events::Multicast<Events::EventArgs> modelChanging_, modelChanged_;
};

// The side-column editor of the selected chart: one tab "Chart" with the result type, the title
// and the plotted variables, and OK, Cancel and Apply. The user edits a prototype; Apply writes
// it into the chart as one undo step "Changing the graph...".
class PlotEditor final : public QWidget, public Designer::IProjectEditor, public Designer::IIsolationClaimant {
public:
    explicit PlotEditor(QWidget* parent = nullptr);
    ~PlotEditor() override;

    Designer::IProjectForm* ProjectForm() const { return form_; }
    void SetProjectForm(Designer::IProjectForm* form);
    bool IsMonitoring() const;
    void SetMonitoring(bool value);
    bool Modified() const { return modified_; }

    PlotMonitor& Monitor() const { return *monitor_; }
    Plots::GraphProtoModel& Prototype() const { return *proto_; }
    QTabWidget& Tabs() const { return *tabs_; }
    ParameterPanel& Panel() const { return *panel_; }
    ParameterPanelStub& Stub() const { return *stub_; }
    // The page the tab shows now.
    PlotPanel* CurrentPage() const;
    QPushButton& OKButton() const { return *ok_; }
    QPushButton& CancelButton() const { return *cancel_; }
    QPushButton& ApplyButton() const { return *apply_; }

    void SyncPlotModel();
    void ApplyChanges();
    void ResetChanges();
    void SuspendModification() override { ++suspension_; }
    void ResumeModification() override;
    const Events::Lifetime& EditorLifetime() const override { return lifetime_; }
    void ReclaimIsolation() override;

    using Event = Events::Multicast<Events::EventArgs>;
    Event& ProjectFormChanging() { return formChanging_; }
    Event& ProjectFormChanged() { return formChanged_; }
    Event& ModifiedChanged() { return modifiedChanged_; }
    Event& OKCommand() { return okCommand_; }
    Event& CancelCommand() { return cancelCommand_; }
    Event& ApplyCommand() { return applyCommand_; }
    Event& MonitoringChanging() { return monitoringChanging_; }
    Event& MonitoringChanged() { return monitoringChanged_; }

protected:
    bool event(QEvent* e) override;

    virtual void OnProjectFormChanging(Events::EventArgs& e);
    virtual void OnProjectFormChanged(Events::EventArgs& e);
    virtual void OnModifiedChanged(Events::EventArgs& e) { modifiedChanged_.Invoke(e); }
    virtual void OnOKCommand(Events::EventArgs& e) { okCommand_.Invoke(e); }
    virtual void OnCancelCommand(Events::EventArgs& e) { cancelCommand_.Invoke(e); }
    virtual void OnApplyCommand(Events::EventArgs& e) { applyCommand_.Invoke(e); }
    virtual void OnMonitoringChanging(Events::EventArgs& e) { monitoringChanging_.Invoke(e); }
    virtual void OnMonitoringChanged(Events::EventArgs& e) { monitoringChanged_.Invoke(e); }

private:
    bool GetModified() const;
    void SetModified(bool value);
    void ModelModifiedChanged();
    void ParameterModifiedChanged();
    void ParameterActiveChanged();
    void SetTabControl(PlotPanel* page, const QString& header);

    Designer::IProjectForm* form_ = nullptr;
    std::unique_ptr<PlotMonitor> monitor_;
    QTabWidget* tabs_;
    QStackedWidget* host_;
    ParameterPanel* panel_;
    ParameterPanelStub* stub_;
    std::unique_ptr<Plots::GraphProtoModel> proto_;
    QPushButton *ok_, *cancel_, *apply_;
    int suspension_ = 0;
    bool modified_ = false;
    Events::Lifetime lifetime_;
    Events::Handler<Events::EventArgs> protoModified_;
    Event formChanging_, formChanged_, modifiedChanged_, okCommand_, cancelCommand_, applyCommand_,
        monitoringChanging_, monitoringChanged_;
};

// What the main form places in its side column: one chart editor, whose pending edit isolates
// the form and keeps the monitor following the selection while the tool is hidden.
class PlotEditorTool final : public QWidget {
public:
    explicit PlotEditorTool(QWidget* parent = nullptr);
    ~PlotEditorTool() override;
    PlotEditor& Editor() const { return *editor_; }
    void CheckEditorMonitoring();

protected:
    bool event(QEvent* e) override;

private:
    void EditorModifiedChanged();

    PlotEditor* editor_;
    Events::Handler<Events::EventArgs> closeCommand_, modifiedChanged_;
};

// Whether a widget's own visibility is on: true unless it was hidden on purpose, whatever its
// parents do.
bool IsVisibleProperty(const QWidget& widget);

}  // namespace Tarnwell::UI::Graphs
