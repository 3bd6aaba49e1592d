/*
 * Declares the page that shows a variable's description and holds edits to it until they are
 * applied or reset.
 */
#pragma once
#include "user-interface/equations/ModelPanel.h"

class QLabel;
class QPlainTextEdit;

namespace Tarnwell::UI::Equations {

// The Description tab: "<type> <name>:" and the description box.
class DescriptionPanel final : public ModelPanel {
public:
    explicit DescriptionPanel(QWidget* parent = nullptr);
    ~DescriptionPanel() override;

    QLabel& DescriptionLabel() const { return *label_; }
    QPlainTextEdit& DescriptionBox() const { return *box_; }
    void ApplyChanges() override;
    void ResetChanges() override;

protected:
    void OnVariableModelChanging() override;
    void OnVariableModelChanged() override;
    void OnVariableOutputChanged() override;

private:
    void SyncDescrLabel();
    void SyncDescrBox();
    void BoxTextChanged();

    QLabel* label_;
    QPlainTextEdit* box_;
    // The text last loaded from the model or typed by the user; a box text equal to it is not an
    // edit.
    QString kept_;
    Events::Handler<Events::EventArgs> descriptionChanged_, typeChanged_;
};

}  // namespace Tarnwell::UI::Equations
