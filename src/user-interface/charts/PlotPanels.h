#pragma once
#include <QWidget>

#include "model/events/Event.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace Tarnwell::Designer {
class IProjectForm;
}
namespace Tarnwell::Diagrams::Charts::Plots {
class PlotModel;
class GraphProtoModel;
}  // namespace Tarnwell::Diagrams::Charts::Plots
namespace Tarnwell::UI::Pickers {
class ParameterEditBox;
}

namespace Tarnwell::UI::Graphs {

namespace Plots = Diagrams::Charts::Plots;

// A page of the chart editor. It knows the form, the chart it shows and the prototype the
// user edits; every property raises a changing and a changed event around a real change.
class PlotPanel : public QWidget {
public:
    using Event = Events::Multicast<Events::EventArgs>;

    explicit PlotPanel(QWidget* parent = nullptr) : QWidget(parent) {}

    Designer::IProjectForm* ProjectForm() const { return form_; }
    void SetProjectForm(Designer::IProjectForm* form);
    Plots::PlotModel* PlotModel() const { return model_; }
    void SetPlotModel(Plots::PlotModel* model);
    Plots::GraphProtoModel* PlotProtoModel() const { return proto_; }
    void SetPlotProtoModel(Plots::GraphProtoModel* proto);
    bool Modified() const { return modified_; }
    bool Active() const { return active_; }

    virtual void ApplyChanges() { SetModified(false); }
    virtual void ResetChanges() { SetModified(false); }

    Event& ProjectFormChanging() { return formChanging_; }
    Event& ProjectFormChanged() { return formChanged_; }
    Event& PlotModelChanging() { return modelChanging_; }
    Event& PlotModelChanged() { return modelChanged_; }
    Event& PlotProtoModelChanging() { return protoChanging_; }
    Event& PlotProtoModelChanged() { return protoChanged_; }
    Event& ModifiedChanging() { return modifiedChanging_; }
    Event& ModifiedChanged() { return modifiedChanged_; }
    Event& ActiveChanging() { return activeChanging_; }
    Event& ActiveChanged() { return activeChanged_; }

protected:
    void SetModified(bool value);
    void SetActive(bool value);

    virtual void OnProjectFormChanging(Events::EventArgs& e) { formChanging_.Invoke(e); }
    virtual void OnProjectFormChanged(Events::EventArgs& e) { formChanged_.Invoke(e); }
    virtual void OnPlotModelChanging(Events::EventArgs& e) { modelChanging_.Invoke(e); }
    virtual void OnPlotModelChanged(Events::EventArgs& e) { modelChanged_.Invoke(e); }
    virtual void OnPlotProtoModelChanging(Events::EventArgs& e) { protoChanging_.Invoke(e); }
    virtual void OnPlotProtoModelChanged(Events::EventArgs& e) { protoChanged_.Invoke(e); }
    virtual void OnModifiedChanging(Events::EventArgs& e) { modifiedChanging_.Invoke(e); }
    virtual void OnModifiedChanged(Events::EventArgs& e) { modifiedChanged_.Invoke(e); }
    virtual void OnActiveChanging(Events::EventArgs& e) { activeChanging_.Invoke(e); }
    virtual void OnActiveChanged(Events::EventArgs& e) { activeChanged_.Invoke(e); }

private:
    Designer::IProjectForm* form_ = nullptr;
    Plots::PlotModel* model_ = nullptr;
    Plots::GraphProtoModel* proto_ = nullptr;
    bool modified_ = false;
    bool active_ = false;
    Event formChanging_, formChanged_, modelChanging_, modelChanged_, protoChanging_, protoChanged_, modifiedChanging_,
        modifiedChanged_, activeChanging_, activeChanged_;
};

// "Result Type" and a list of the eight kinds of result, bound to a plot model's type.
class PlotTypeBox final : public QWidget {
public:
    explicit PlotTypeBox(QWidget* parent = nullptr);
    ~PlotTypeBox() override;

    Plots::PlotModel* PlotModel() const { return model_; }
    void SetPlotModel(Plots::PlotModel* model);
    QComboBox& Box() const { return *box_; }
    QLabel& Label() const { return *label_; }

private:
    void Synchronize();
    void BoxIndexChanged(int index);

    Plots::PlotModel* model_ = nullptr;
    QLabel* label_;
    QComboBox* box_;
    Events::Subscription listening_;
    int updating_ = 0;
};

// "Title" and a box that writes each change of its text into a plot model's title.
class PlotTitleBox final : public QWidget {
public:
    explicit PlotTitleBox(QWidget* parent = nullptr);
    ~PlotTitleBox() override;

    Plots::PlotModel* PlotModel() const { return model_; }
    void SetPlotModel(Plots::PlotModel* model);
    QLineEdit& Box() const { return *box_; }
    QLabel& Label() const { return *label_; }

private:
    void Synchronize();
    void BoxTextChanged(const QString& text);

    Plots::PlotModel* model_ = nullptr;
    QLabel* label_;
    QLineEdit* box_;
    Events::Subscription listening_;
    int updating_ = 0;
};

// The chart page: the type, the title and the plotted variables of the prototype. It is active
// while it has both a chart and a prototype.
class ParameterPanel final : public PlotPanel {
public:
    explicit ParameterPanel(QWidget* parent = nullptr);

    PlotTypeBox& TypeBox() const { return *typeBox_; }
    PlotTitleBox& TitleBox() const { return *titleBox_; }
    Pickers::ParameterEditBox& EditBox() const { return *editBox_; }

protected:
    void OnPlotModelChanged(Events::EventArgs& e) override;
    void OnPlotProtoModelChanged(Events::EventArgs& e) override;

private:
    PlotTypeBox* typeBox_;
    PlotTitleBox* titleBox_;
    Pickers::ParameterEditBox* editBox_;
};

// A page with nothing to edit: it is never modified, so applying or resetting it is a fault.
class PlotPanelStub : public PlotPanel {
public:
    explicit PlotPanelStub(QWidget* parent = nullptr) : PlotPanel(parent) {}
    void ApplyChanges() override;
    void ResetChanges() override;
};

// Shown while no chart is selected: "No selected result chart".
class ParameterPanelStub final : public PlotPanelStub {
public:
    explicit ParameterPanelStub(QWidget* parent = nullptr);
    QLabel& Label() const { return *label_; }

private:
    QLabel* label_;
};

}  // namespace Tarnwell::UI::Graphs
