#pragma once
#include <QString>
#include <QWidget>
#include <optional>

#include "model/events/Event.h"

class QLabel;

namespace Tarnwell::Names::Variables {
class VariableModel;
}

namespace Tarnwell::UI::Equations {

using Names::Variables::VariableModel;

// The texts of the left-hand side: label ("..." or "init (...)"), the variable's name and the
// text shown before " = ".
struct VariableOutput {
    QString Label, Name, Text;
    friend bool operator==(const VariableOutput&, const VariableOutput&) = default;
};
using OptText = std::optional<QString>;

// A page of the equation editor bound to one variable model: holds the user's unapplied edits,
// says whether it is modified and whether it has a variable, and applies or resets them.
class ModelPanel : public QWidget {
public:
    explicit ModelPanel(QWidget* parent = nullptr) : QWidget(parent) {}

    VariableModel* GetVariableModel() const { return model_; }
    const std::optional<VariableOutput>& GetVariableOutput() const { return output_; }
    const OptText& VariableInput() const { return input_; }
    const OptText& VariableDraft() const { return draft_; }
    const OptText& VariableDiscriminant() const { return discriminant_; }
    bool Modified() const { return modified_; }
    bool Active() const { return active_; }

    void SetVariableModel(VariableModel* model);
    void SetVariableOutput(std::optional<VariableOutput> output);
    void SetVariableInput(OptText input);
    void SetVariableDraft(OptText draft);
    void SetVariableDiscriminant(OptText discriminant);
    void SetModified(bool value);
    void SetActive(bool value);

    virtual void ApplyChanges() = 0;
    virtual void ResetChanges() = 0;

    Events::Multicast<Events::EventArgs>& VariableModelChanged() { return modelChanged_; }
    Events::Multicast<Events::EventArgs>& VariableOutputChanged() { return outputChanged_; }
    Events::Multicast<Events::EventArgs>& VariableInputChanged() { return inputChanged_; }
    Events::Multicast<Events::EventArgs>& VariableDraftChanged() { return draftChanged_; }
    Events::Multicast<Events::EventArgs>& VariableDiscriminantChanged() { return discriminantChanged_; }
    Events::Multicast<Events::EventArgs>& ModifiedChanged() { return modifiedChanged_; }
    Events::Multicast<Events::EventArgs>& ActiveChanged() { return activeChanged_; }

protected:
    // Called before the model changes: leave the old model.
    virtual void OnVariableModelChanging() {}
    // Called after: join the new model and show it, then raise VariableModelChanged.
    virtual void OnVariableModelChanged() = 0;
    virtual void OnVariableOutputChanged() { outputChanged_.Invoke(Events::EventArgs::Empty()); }
    virtual void OnVariableInputChanged() { inputChanged_.Invoke(Events::EventArgs::Empty()); }
    virtual void OnVariableDraftChanged() { draftChanged_.Invoke(Events::EventArgs::Empty()); }
    virtual void OnVariableDiscriminantChanged() { discriminantChanged_.Invoke(Events::EventArgs::Empty()); }
    virtual void OnModifiedChanged() { modifiedChanged_.Invoke(Events::EventArgs::Empty()); }
    virtual void OnActiveChanged() { activeChanged_.Invoke(Events::EventArgs::Empty()); }
    void RaiseVariableModelChanged() { modelChanged_.Invoke(Events::EventArgs::Empty()); }

private:
    VariableModel* model_ = nullptr;
    std::optional<VariableOutput> output_;
    OptText input_, draft_, discriminant_;
    bool modified_ = false;
    bool active_ = false;
    Events::Multicast<Events::EventArgs> modelChanged_, outputChanged_, inputChanged_, draftChanged_,
        discriminantChanged_, modifiedChanged_, activeChanged_;
};

// The placeholder shown instead of an inactive page: "None variable is selected".
class ModelPanelStub : public QWidget {
public:
    explicit ModelPanelStub(const char* context, QWidget* parent = nullptr);

    VariableModel* GetVariableModel() const { return model_; }
    void SetVariableModel(VariableModel* model) { model_ = model; }
    void SetVariableOutput(std::optional<VariableOutput> output) { output_ = std::move(output); }
    void SetVariableInput(OptText input) { input_ = std::move(input); }
    QLabel& Label() const { return *label_; }

private:
    VariableModel* model_ = nullptr;
    std::optional<VariableOutput> output_;
    OptText input_;
    QLabel* label_;
};

class EquationPanelStub final : public ModelPanelStub {
public:
    explicit EquationPanelStub(QWidget* parent = nullptr) : ModelPanelStub("EquationPanelStub", parent) {}
};

class DescriptionPanelStub final : public ModelPanelStub {
public:
    explicit DescriptionPanelStub(QWidget* parent = nullptr) : ModelPanelStub("DescriptionPanelStub", parent) {}
};

// Model strings are UTF-8.
inline OptText ToText(const std::optional<std::string>& s) {
    return s ? OptText(QString::fromStdString(*s)) : OptText();
}

}  // namespace Tarnwell::UI::Equations
