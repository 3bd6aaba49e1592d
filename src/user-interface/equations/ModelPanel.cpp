/*
 * Stores the state of an editor page and tells its subclasses about changes through virtual hooks,
 * and builds the placeholder page. Each setter ignores an equal value, stores a new one and then
 * calls its hook, so the hook reads the new state.
 */
#include "user-interface/equations/ModelPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace Tarnwell::UI::Equations {

// The first hook still sees the old model through GetVariableModel(), so handlers can be taken off
// it; the second sees the new one. Either may be null.
void ModelPanel::SetVariableModel(VariableModel* model) {
    if (model_ == model) return;
    OnVariableModelChanging();
    model_ = model;
    OnVariableModelChanged();
}

void ModelPanel::SetVariableOutput(std::optional<VariableOutput> output) {
    if (output_ == output) return;
    output_ = std::move(output);
    OnVariableOutputChanged();
}

void ModelPanel::SetVariableInput(OptText input) {
    // An absent text and an empty one differ, so going from one to the other counts as a change.
    if (input_ == input) return;
    input_ = std::move(input);
    OnVariableInputChanged();
}

void ModelPanel::SetVariableDraft(OptText draft) {
    if (draft_ == draft) return;
    draft_ = std::move(draft);
    OnVariableDraftChanged();
}

void ModelPanel::SetVariableDiscriminant(OptText discriminant) {
    if (discriminant_ == discriminant) return;
    discriminant_ = std::move(discriminant);
    OnVariableDiscriminantChanged();
}

void ModelPanel::SetModified(bool value) {
    if (modified_ == value) return;
    modified_ = value;
    OnModifiedChanged();
}

void ModelPanel::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    OnActiveChanged();
}

ModelPanelStub::ModelPanelStub(const char* context, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(QCoreApplication::translate(context, "None variable is selected"), this);
    // Keeps a translation that contains markup characters from being shown as rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(label_);
}

}  // namespace Tarnwell::UI::Equations
