#pragma once
#include <memory>
#include <optional>
#include <string>

#include "diagram-nodes/text/ModelNode.h"
#include "model/names/INamed.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/models/VariableModelProvider.h"
#include "model/variables/parameters/IParameterLink.h"

namespace Tarnwell::Names::Variables {
class VariableProjector;
}

namespace Tarnwell::UI::Models {

namespace V = Names::Variables;

// The name line of a named item: its identifier form and ";".
class NamedModelNode : public TextModelNode, public Names::INameProvider {
public:
    explicit NamedModelNode(Names::INamed* named) : named_(named) {}
    Names::INamed* Named() const { return named_; }
    Names::Name GetName() const override;

protected:
    void UpdateText() override;
    void OnModelControlChanging(Events::EventArgs& e) override;
    void OnModelControlChanged(Events::EventArgs& e) override;

private:
    Names::INamed* named_;
    Events::Subscription renamed_;
};

// A line over a variable model, following one or more of its events while attached.
class ModelLine : public TextModelNode {
public:
    explicit ModelLine(V::VariableModel* model) : model_(model) {}
    V::VariableModel* Model() const { return model_; }
    // Takes the model's lifetime as its block already watches it, so the line need not work it
    // out again at its first subscription.
    void ShareAnchor(const std::weak_ptr<const char>& anchor) {
        anchor_ = anchor;
        anchored_ = true;
    }

protected:
    // A token for a handler on one of the model's events.
    Events::Subscription Listen(V::VariableModelEvent kind, std::function<void()> fn);
    // One handler for two events.
    Events::Subscription Listen(V::VariableModelEvent a, V::VariableModelEvent b, std::function<void()> fn);
    virtual void Follow() {}
    void OnModelControlChanging(Events::EventArgs& e) override;
    void OnModelControlChanged(Events::EventArgs& e) override;
    std::vector<Events::Subscription> following_;

private:
    V::VariableModel* model_;
    // The model's lifetime as the tokens watch it, taken at the first subscription.
    std::weak_ptr<const char> anchor_;
    bool anchored_ = false;
};

// The description as a comment; filled by its variable block and on every description change.
class CommentModelNode final : public ModelLine {
public:
    using ModelLine::ModelLine;
    void SyncText();

protected:
    void Follow() override;
};

// The attribute form of the lookup table.
class AttributeModelNode final : public ModelLine {
public:
    using ModelLine::ModelLine;
    void SyncTableAttribute();

protected:
    void Follow() override;
};

// left = right;
class ExpressionModelNode : public ModelLine {
public:
    using ModelLine::ModelLine;
    virtual std::string LeftExpression() const = 0;
    virtual std::string RightExpression() const = 0;

protected:
    void UpdateText() override;
};

// A statement over the variable's equation; underscored while the equation has a problem.
class StatementModelNode : public ExpressionModelNode, public V::VariableModelProvider, public Names::Parameters::IParameterProvider {
public:
    using ExpressionModelNode::ExpressionModelNode;
    std::string RightExpression() const override;
    V::VariableModel* GetVariableModel() override { return Model(); }
    void CheckUnderscore();
    // Tells the block of its variable that the equation or its error changed.
    void TellBlock();

protected:
    void Follow() override;
};

// The variable's name = its expression.
class AssignmentModelNode : public StatementModelNode {
public:
    using StatementModelNode::StatementModelNode;
    std::string LeftExpression() const override;

protected:
    void Follow() override;
};

// The body of an auxiliary.
class AuxiliaryModelNode final : public AssignmentModelNode {
public:
    using AssignmentModelNode::AssignmentModelNode;
};

// keyword name { content }
class SectionModelNode : public CompositeModelNode, public Names::INameProvider {
public:
    class HeadModelNodeImpl;
    SectionModelNode(Names::INamed* named, std::string keyword);
    Names::INamed* Named() const { return named_; }
    Names::Name GetName() const override;
    const std::string& Keyword() const { return keyword_; }
    void SetKeyword(const std::string& keyword);
    Events::Multicast<Events::EventArgs>& KeywordChanged() { return keywordChanged_; }

private:
    Names::INamed* named_;
    std::string keyword_;
    Events::Multicast<Events::EventArgs> keywordChanged_;
};

class SectionModelNode::HeadModelNodeImpl final : public NamedModelNode {
public:
    HeadModelNodeImpl(Names::INamed* named, std::string keyword) : NamedModelNode(named), keyword_(std::move(keyword)) {}
    void SetKeyword(const std::string& keyword);

protected:
    void UpdateText() override;

private:
    std::string keyword_;
};

// One variable: comment, attribute, body, warning and error lines, highlighted as a block.
class VariableModelNode final : public MultipleModelNode,
                                public V::VariableModelProvider,
                                public Names::Parameters::IParameterProvider,
                                public Names::INameProvider {
public:
    VariableModelNode(V::VariableModel* model, std::unique_ptr<ModelNode> body);
    ~VariableModelNode() override;

    std::int32_t Tab() const override { return 24; }
    bool HasHighlighting() const override { return true; }
    void Invalidate() override;
    V::VariableModel* GetVariableModel() override { return model_; }
    Names::Name GetName() const override;

    CommentModelNode& Comment() const { return *comment_; }
    AttributeModelNode& Attribute() const { return *attribute_; }
    ModelNode& Body() const { return *body_; }
    TextModelNode& Warning() const { return *warning_; }
    TextModelNode& Error() const { return *error_; }
    // Whether the block still follows its model's consistency issue.
    bool FollowsIssue() const { return static_cast<bool>(issueChanged_); }

    // The prefixes of the warning and error lines.
    static const std::string& WarningPrefix();
    static const std::string& ErrorPrefix();
    // The equation or its error changed: what is wrong may read otherwise with the same flags.
    void EquationChanged();
    // The statement line that shows the equation's text, or null.
    const StatementModelNode* EquationLine() const;
    // A pointer press inside the block.
    void Press();

protected:
    // Lets go of the model for good: the block is released.
    void Dispose(bool disposing) override;
    void OnModelControlChanging(Events::EventArgs& e) override;
    void OnModelControlChanged(Events::EventArgs& e) override;

private:
    void VariableChangingStep();
    void VariableChangedStep();
    void Colour();
    void IssueChanged();
    // detailed: with what is wrong in detail, else the page's own text and a posted recheck.
    void Invalidate(bool detailed);
    void PostRecheck();
    // The text before the marked character of the equation in the statement's line.
    bool MarkLead(const StatementModelNode& statement, std::int32_t offset, std::string& lead) const;

    V::VariableModel* model_;
    CommentModelNode* comment_;
    AttributeModelNode* attribute_;
    ModelNode* body_;
    TextModelNode* warning_;
    TextModelNode* error_;
    V::VariableProjector* projector_ = nullptr;
    std::weak_ptr<const char> anchor_;
    Events::Subscription issueChanged_, variableChanging_, variableChanged_;
    Events::Subscription enabled_, included_, resolvedOrDefined_;
    // Made at the first posted recheck; the recheck finds it gone when the block went.
    std::shared_ptr<char> alive_;
    bool recheckPosted_ = false;
};

}  // namespace Tarnwell::UI::Models
