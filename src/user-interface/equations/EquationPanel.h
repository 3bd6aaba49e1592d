#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "diagram-nodes/model/VariableProblems.h"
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
    // What is wrong with the applied equation, under the box; hidden while nothing is.
    QLabel& ProblemsLabel() const { return *problems_; }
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
    // Shows the variable's problems and marks the place of its equation's error.
    void SyncProblems();
    void ShowProblems();
    void ShowProblems(const Diagrams::Equations::Nodes::VariableProblems& problems);
    void FollowVariable();
    void SyncMark();
    void Insert(Lexeme* lexeme);
    void BackSpace();
    static LexemePtr ToLexeme(const Names::Parameters::IParameter& parameter);

    DiscriminantPanel* discriminant_;
    QLabel* label_;
    QPlainTextEdit* box_;
    QLabel* problems_;
    ArgumentView* arguments_;
    NumericalPad* pad_;
    AssistantPanel* assistant_;
    QString kept_;
    std::optional<Diagrams::Equations::Nodes::ProblemMark> mark_;
    bool recheckPosted_ = false;
    bool marked_ = false;
    Events::Handler<Events::EventArgs> expressionChanged_, problemChanged_, variableChanged_;
    std::vector<Events::Subscription> projected_;
    Names::Parameters::IndexedParameterEventHandler parameterAdded_, parameterRemoved_;
    Names::Parameters::IndexedParameterRenameHandler parameterRenamed_;
};

}  // namespace Tarnwell::UI::Equations
