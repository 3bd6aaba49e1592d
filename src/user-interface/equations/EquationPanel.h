#pragma once
#include <memory>

#include "model/variables/parameters/ParameterEvents.h"
#include "user-interface/equations/Lexeme.h"
#include "user-interface/equations/ModelPanel.h"

class QLabel;
class QPlainTextEdit;

namespace Tarnwell::UI::Equations {

class DiscriminantPanel;
class NumericalPad;

// "Parameters: " and the list of the variable's input parameters.
class ArgumentView : public QWidget {
public:
    explicit ArgumentView(QWidget* parent = nullptr);
    LexemePanel& Panel() const { return *panel_; }

private:
    LexemePanel* panel_;
};

// "Language Constructs: " and the 170 built-in constructs with their descriptions.
class AssistantPanel : public QWidget {
public:
    explicit AssistantPanel(QWidget* parent = nullptr);
    LexemePanel& Panel() const { return *panel_; }

private:
    LexemePanel* panel_;
};

// The Equation tab: the discriminant panel, "<lhs> = ..." and the equation box, the parameter
// list with the numerical pad, and the constructs list.
class EquationPanel final : public ModelPanel {
public:
    explicit EquationPanel(QWidget* parent = nullptr);
    ~EquationPanel() override;

    DiscriminantPanel& Discriminant() const { return *discriminant_; }
    QLabel& EquationLabel() const { return *label_; }
    QPlainTextEdit& EquationBox() const { return *box_; }
    ArgumentView& Arguments() const { return *arguments_; }
    AssistantPanel& Assistant() const { return *assistant_; }
    NumericalPad& Pad() const { return *pad_; }

    // Caret to the end of the equation and focus to the box.
    void Activate();
    void ApplyChanges() override;
    void ResetChanges() override;

protected:
    void OnVariableModelChanging() override;
    void OnVariableModelChanged() override;
    void OnVariableOutputChanged() override;
    void OnVariableDiscriminantChanged() override;

private:
    void SyncArgView();
    void SyncEquationBox();
    void SyncEquationLabel();
    void BoxTextChanged();
    void Insert(Lexeme* lexeme);
    void BackSpace();
    static LexemePtr ToLexeme(const Names::Parameters::IParameter& parameter);

    DiscriminantPanel* discriminant_;
    QLabel* label_;
    QPlainTextEdit* box_;
    ArgumentView* arguments_;
    NumericalPad* pad_;
    AssistantPanel* assistant_;
    QString kept_;
    Events::Handler<Events::EventArgs> expressionChanged_;
    Names::Parameters::IndexedParameterEventHandler parameterAdded_, parameterRemoved_;
    Names::Parameters::IndexedParameterRenameHandler parameterRenamed_;
};

}  // namespace Tarnwell::UI::Equations
