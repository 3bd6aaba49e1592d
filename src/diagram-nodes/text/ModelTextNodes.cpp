/*
 * Builds the text lines that show a variable model and its sections, and keeps them in step with
 * the model's events. Lines subscribe when a control is attached and drop their tokens when it is
 * about to change, so a detached line follows nothing. A variable block stacks comment, attribute,
 * body, warning and error lines. It takes colours and error state from the variable's projector,
 * and its statement lines report equation changes up to it. Errors are written twice: a plain
 * sentence at once, then a detailed one from a queued call.
 */
#include "diagram-nodes/text/ModelTextNodes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>

#include "Tarnwell.Diagrams/graphs/Node.h"
#include "diagram-nodes/model/VariableProblems.h"
#include "model/names/NameConvert.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/models/VariableModelExporter.h"
#include "model/variables/parameters/IParameter.h"
#include "model/variables/projection/VariableProjector.h"
#include "platform/PerClass.h"

namespace Tarnwell::UI::Models {

namespace {

// Watches the model's lifetime when it is a diagram node (they are owned by shared handles);
// a token of a model that is gone does nothing.
std::weak_ptr<const char> AnchorOf(V::VariableModel* model) {
    // The aliasing constructor shares the node's ownership count while pointing at plain bytes, so
    // the weak pointer expires with the node. shared_from_this needs the node to be held by a
    // shared_ptr already.
    if (auto* node = PerClass::CrossCast<Diagrams::Graphs::Node>(model))
        return std::shared_ptr<const char>(node->shared_from_this(), reinterpret_cast<const char*>(node));
    // For a model that is no diagram node, this anchor lives until the program ends, so it never
    // reports the model as gone. Such a model must outlive the tokens taken on it.
    static const auto always = std::make_shared<const char>('\0');
    return always;
}

// anchor: AnchorOf(model), worked out once by each subscriber of several events.
Events::Subscription ListenModel(V::VariableModel* model, const std::weak_ptr<const char>& anchor,
                                 V::VariableModelEvent kind, std::function<void()> fn) {
    Events::Handler<Events::EventArgs> h([fn = std::move(fn)](Events::EventArgs&) { fn(); });
    auto* event = &model->Event(kind);
    *event += h;
    // The token keeps a raw pointer to the event inside the model and a copy of the same handler,
    // which is what the removal is matched against. The anchor guards that pointer.
    return Events::Subscription(anchor, [event, h] { *event -= h; });
}

// One handler for two of the model's events, standing in each list where a handler of its own
// would; the token removes it from both.
Events::Subscription ListenModel(V::VariableModel* model, const std::weak_ptr<const char>& anchor,
                                 V::VariableModelEvent a, V::VariableModelEvent b, std::function<void()> fn) {
    Events::Handler<Events::EventArgs> h([fn = std::move(fn)](Events::EventArgs&) { fn(); });
    auto* first = &model->Event(a);
    auto* second = &model->Event(b);
    *first += h;
    *second += h;
    return Events::Subscription(anchor, [first, second, h] {
        *first -= h;
        *second -= h;
    });
}

}  // namespace

// NamedModelNode

Names::Name NamedModelNode::GetName() const { return named_ ? named_->GetName() : Names::Name(); }

// Without a named item the line is just ";".
void NamedModelNode::UpdateText() { SetText(named_ ? Names::NameConvert::ToString(named_->GetName()) + ";" : ";"); }

void NamedModelNode::OnModelControlChanging(Events::EventArgs& e) {
    TextModelNode::OnModelControlChanging(e);
    // Runs only while a control is set; OnModelControlChanged subscribes again if there is one
    // afterwards, so two rename tokens never stand together.
    if (ModelControl()) renamed_.Reset();
}

void NamedModelNode::OnModelControlChanged(Events::EventArgs& e) {
    TextModelNode::OnModelControlChanged(e);
    // UpdateText is virtual, so a rename also rebuilds the section head, which derives from this
    // line and overrides it.
    if (ModelControl() && named_)
        renamed_ = Events::Subscribe<Names::NameChangeArgs, Names::INamed>(
            *named_, &Names::INamed::AddNameChanged, &Names::INamed::RemoveNameChanged,
            [this](Names::NameChangeArgs&) { UpdateText(); });
}

// Keyword "k" and name "A" give "k A {". Without a named item the name is empty and both spaces
// stay.
void SectionModelNode::HeadModelNodeImpl::UpdateText() {
    SetText(keyword_ + " " + (Named() ? Names::NameConvert::ToString(Named()->GetName()) : std::string()) + " {");
}

void SectionModelNode::HeadModelNodeImpl::SetKeyword(const std::string& keyword) {
    if (keyword == keyword_) return;
    keyword_ = keyword;
    // Without a control only the keyword is stored and the text stays as it was.
    if (ModelControl()) UpdateText();
}

// The base is built before the members, so the head gets a copy of the keyword before the
// parameter is moved into keyword_. The two copies are kept equal by SetKeyword.
SectionModelNode::SectionModelNode(Names::INamed* named, std::string keyword)
    : CompositeModelNode(std::make_unique<HeadModelNodeImpl>(named, keyword),
                         [] {
                             auto tail = std::make_unique<TextModelNode>();
                             tail->SetText("}");
                             return tail;
                         }()),
      named_(named),
      keyword_(std::move(keyword)) {}

Names::Name SectionModelNode::GetName() const { return named_ ? named_->GetName() : Names::Name(); }

void SectionModelNode::SetKeyword(const std::string& keyword) {
    if (keyword == keyword_) return;
    // The cast holds because the constructor makes the head as a HeadModelNodeImpl. Head and
    // keyword_ are both updated before the event, so its handlers see the new keyword in either
    // place.
    static_cast<HeadModelNodeImpl*>(Head())->SetKeyword(keyword);
    keyword_ = keyword;
    keywordChanged_.Invoke(Events::EventArgs::Empty());
}

// Lines over a model

Events::Subscription ModelLine::Listen(V::VariableModelEvent kind, std::function<void()> fn) {
    // A separate flag is needed because an expired anchor looks the same as one never taken.
    // ShareAnchor sets it too, and then AnchorOf is skipped.
    if (!anchored_) {
        anchor_ = AnchorOf(model_);
        anchored_ = true;
    }
    return ListenModel(model_, anchor_, kind, std::move(fn));
}

Events::Subscription ModelLine::Listen(V::VariableModelEvent a, V::VariableModelEvent b, std::function<void()> fn) {
    if (!anchored_) {
        anchor_ = AnchorOf(model_);
        anchored_ = true;
    }
    return ListenModel(model_, anchor_, a, b, std::move(fn));
}

void ModelLine::OnModelControlChanging(Events::EventArgs& e) {
    TextModelNode::OnModelControlChanging(e);
    // Dropping every token here lets Follow append to an empty list at the next attachment instead
    // of doubling the handlers.
    if (ModelControl()) following_.clear();
}

void ModelLine::OnModelControlChanged(Events::EventArgs& e) {
    TextModelNode::OnModelControlChanged(e);
    // Follow implementations may rely on a model being there: this is where a null one is kept
    // out.
    if (ModelControl() && model_) Follow();
}

void CommentModelNode::SyncText() {
    // A missing model is treated as a missing description, and an export without a result leaves
    // the line empty.
    SetText(V::VariableModelExporter::ExportDescription(Model() ? Model()->Description() : std::nullopt).value_or(""));
}

// Only subscribes; the first text comes from the block's constructor, which calls SyncText.
void CommentModelNode::Follow() {
    following_.push_back(Listen(V::VariableModelEvent::DescriptionChanged, [this] { SyncText(); }));
}

void AttributeModelNode::SyncTableAttribute() {
    SetText(Model() ? V::VariableModelExporter::ExportAttribute(*Model()).value_or("") : std::string());
}

void AttributeModelNode::Follow() {
    following_.push_back(Listen(V::VariableModelEvent::ExpressionTableChanged, [this] { SyncTableAttribute(); }));
    // The block's constructor does not fill this line, so the text is first made here, on
    // attachment.
    SyncTableAttribute();
}

// The two sides come from the derived line: "x" and "3" give "x = 3;".
void ExpressionModelNode::UpdateText() {
    std::string text = LeftExpression();
    text += " = ";
    text += RightExpression();
    text += ';';
    SetText(std::move(text));
}

std::string StatementModelNode::RightExpression() const {
    return Model() ? V::VariableModelExporter::ExportShortExpression(*Model()) : "?";
}

void StatementModelNode::CheckUnderscore() {
    V::VariableModel* m = Model();
    if (!m) return SetUnderscored(false);
    const std::optional<std::string> expression = m->Expression();
    // An expression that is present but empty counts as a problem; an absent one does not by
    // itself.
    SetUnderscored(m->ConsistencyState() != 0 || m->ExpressionException() || (expression && expression->empty()));
}

void StatementModelNode::Follow() {
    // Its four events (the error and the consistency through one handler) and the assignment's
    // rename.
    following_.reserve(following_.size() + 4);
    // The block is told last, when this line already has its new text and underscore.
    following_.push_back(Listen(V::VariableModelEvent::ExpressionChanged, [this] {
        UpdateText();
        CheckUnderscore();
        TellBlock();
    }));
    // Neither event alters the text, so only the underscore and the block are brought up to date.
    following_.push_back(Listen(V::VariableModelEvent::ExpressionExceptionChanged,
                                V::VariableModelEvent::ConsistencyStateChanged, [this] {
                                    CheckUnderscore();
                                    TellBlock();
                                }));
    following_.push_back(Listen(V::VariableModelEvent::ExpressionTableChanged, [this] { UpdateText(); }));
    // Catches up with changes that passed while the line was not subscribed.
    CheckUnderscore();
}

// Climbs from the statement through its ancestors and stops at the nearest block over the same
// model; blocks of other models on the way are passed by.
void StatementModelNode::TellBlock() {
    // Another error, or another unknown name, leaves the variable's flags as they were: the block
    // of the same variable looks again. The statement's own handlers carry it, so that a block
    // adds no handler of its own to the model.
    for (MultipleModelNode* p = Parent(); p; p = p->Parent())
        if (auto* block = PerClass::CrossCast<VariableModelNode>(p); block && block->GetVariableModel() == Model())
            return block->EquationChanged();
}

// The left side is the parameter's name; a model that is no parameter leaves it empty.
std::string AssignmentModelNode::LeftExpression() const {
    auto* p = PerClass::CrossCast<Names::Parameters::IParameter>(Model());
    return p ? Names::NamePath::ToString(p->ParameterName()) : std::string();
}

void AssignmentModelNode::Follow() {
    // The base adds three tokens and this method the fourth, all in following_, so they are
    // released together.
    StatementModelNode::Follow();
    if (auto* p = PerClass::CrossCast<Names::Parameters::IParameter>(Model()))
        following_.push_back(Events::Subscribe<Names::Parameters::ParameterRenameArgs, Names::Parameters::IParameter>(
            *p, &Names::Parameters::IParameter::AddParameterRenamed,
            &Names::Parameters::IParameter::RemoveParameterRenamed,
            [this](Names::Parameters::ParameterRenameArgs&) { UpdateText(); }));
}

// VariableModelNode

const std::string& VariableModelNode::WarningPrefix() {
    static const std::string prefix = "     ^^^ ";
    return prefix;
}

const std::string& VariableModelNode::ErrorPrefix() {
    static const std::string prefix = "   ^^^ ";
    return prefix;
}

// The model must not be null, since the constructor reads its issue. The body may be any node, a
// single line or a whole subtree, and the block takes ownership of it.
VariableModelNode::VariableModelNode(V::VariableModel* model, std::unique_ptr<ModelNode> body)
    : MultipleModelNode(5), model_(model) {
    // The one subscription made for the block's life; Dispose drops it.
    anchor_ = AnchorOf(model_);
    // This token is not dropped when the control changes, so the warning stays current in a
    // detached block.
    issueChanged_ =
        ListenModel(model_, anchor_, V::VariableModelEvent::ConsistencyIssueChanged, [this] { IssueChanged(); });
    comment_ = static_cast<CommentModelNode*>(Own(std::make_unique<CommentModelNode>(model)));
    comment_->SyncText();
    comment_->SetForeground(ModelColors::Green);
    attribute_ = static_cast<AttributeModelNode*>(Own(std::make_unique<AttributeModelNode>(model)));
    attribute_->SetForeground(ModelColors::Blue);
    body_ = Own(std::move(body));
    body_->SetForeground(ModelColors::Black);
    comment_->ShareAnchor(anchor_);
    attribute_->ShareAnchor(anchor_);
    // The body may share the anchor only if it is a line over this same model; a line over another
    // model has another lifetime to watch.
    if (auto* line = PerClass::CrossCast<ModelLine>(body_); line && line->Model() == model_) line->ShareAnchor(anchor_);
    warning_ = static_cast<TextModelNode*>(Own(std::make_unique<TextModelNode>()));
    warning_->SetForeground(ModelColors::Orange);
    error_ = static_cast<TextModelNode*>(Own(std::make_unique<TextModelNode>()));
    error_->SetForeground(ModelColors::Red);
    // A block made for a model that has an issue already, as a text made after the model was
    // read, shows it from the start.
    IssueChanged();
    // Own has taken ownership already; Nodes() holds plain pointers, and the order here is the
    // order of the lines on screen.
    for (ModelNode* n : {static_cast<ModelNode*>(comment_), static_cast<ModelNode*>(attribute_), body_,
                         static_cast<ModelNode*>(warning_), static_cast<ModelNode*>(error_)})
        Nodes().Add(n);
}

VariableModelNode::~VariableModelNode() = default;

void VariableModelNode::Dispose(bool disposing) {
    MultipleModelNode::Dispose(disposing);
    issueChanged_.Reset();
    variableChanging_.Reset();
    variableChanged_.Reset();
    enabled_.Reset();
    included_.Reset();
    resolvedOrDefined_.Reset();
    // With no projector, Invalidate and Colour find no projected variable.
    projector_ = nullptr;
}

void VariableModelNode::IssueChanged() {
    const std::optional<std::string> issue = model_->ConsistencyIssue();
    // An absent or empty issue empties the line, so the prefix never stands alone.
    warning_->SetText(issue && !issue->empty() ? WarningPrefix() + *issue : std::string());
}

// Goes from the model to its variable and on to the named item; a gap anywhere gives an empty
// name.
Names::Name VariableModelNode::GetName() const {
    V::Variable* v = model_ ? model_->GetVariable() : nullptr;
    return v && v->Named() ? v->Named()->GetName() : Names::Name();
}

void VariableModelNode::OnModelControlChanging(Events::EventArgs& e) {
    MultipleModelNode::OnModelControlChanging(e);
    if (!ModelControl()) return;
    // Projector tokens go first, then the two tokens on the model that would renew them.
    VariableChangingStep();
    variableChanging_.Reset();
    variableChanged_.Reset();
}

void VariableModelNode::OnModelControlChanged(Events::EventArgs& e) {
    MultipleModelNode::OnModelControlChanged(e);
    // A disposed block must not subscribe again, or it would hold on to the model it has let go.
    if (!ModelControl() || IsDisposed()) return;
    variableChanging_ =
        ListenModel(model_, anchor_, V::VariableModelEvent::VariableChanging, [this] { VariableChangingStep(); });
    variableChanged_ =
        ListenModel(model_, anchor_, V::VariableModelEvent::VariableChanged, [this] { VariableChangedStep(); });
    // The variable may have been set before the subscription, so the step is run once by hand.
    VariableChangedStep();
}

void VariableModelNode::VariableChangingStep() {
    enabled_.Reset();
    included_.Reset();
    resolvedOrDefined_.Reset();
    projector_ = nullptr;
}

void VariableModelNode::VariableChangedStep() {
    V::Variable* v = model_->GetVariable();
    if (!v) {
        // Without a variable only the error line is refreshed; the colours stay as they were.
        Invalidate();
        return;
    }
    // Repeated here so that a new variable without a projector keeps no tokens from the previous
    // one.
    VariableChangingStep();
    projector_ = v->Projector();
    if (projector_) {
        auto invalidate = [this](Events::EventArgs&) { Invalidate(); };
        enabled_ = projector_->Subscribe(V::ProjectorEvent::EnabledChanged, invalidate);
        // Inclusion affects the colours alone, so the error text is not rebuilt.
        included_ = projector_->Subscribe(V::ProjectorEvent::IncludedChanged, [this](Events::EventArgs&) { Colour(); });
        resolvedOrDefined_ =
            projector_->Subscribe(V::ProjectorEvent::ResolvedChanged, V::ProjectorEvent::DefinedChanged,
                                  [this](Events::EventArgs&) {
                                      if (projector_ && projector_->Projected()) Invalidate();
                                  });
    }
    Invalidate();
    Colour();
}

void VariableModelNode::Colour() {
    // No projector or no projected variable counts as not included and turns the three lines gray.
    // The warning and error lines keep their own colours.
    V::Variable* projected = projector_ ? projector_->Projected() : nullptr;
    const bool included = projected && projected->IsIncluded();
    comment_->SetForeground(included ? ModelColors::Green : ModelColors::Gray);
    attribute_->SetForeground(included ? ModelColors::Blue : ModelColors::Gray);
    body_->SetForeground(included ? ModelColors::Black : ModelColors::Gray);
}

void VariableModelNode::Invalidate() { Invalidate(false); }

void VariableModelNode::EquationChanged() {
    // Only a shown error can go out of date this way; an error that appears or disappears comes
    // through the projector's handlers.
    if (!error_->Text().empty()) PostRecheck();
}

void VariableModelNode::PostRecheck() {
    QCoreApplication* app = QCoreApplication::instance();
    // One queued call serves any number of changes made before it runs. Without an application
    // object nothing is queued and the plain sentence stays.
    if (recheckPosted_ || !app) return;
    recheckPosted_ = true;
    if (!alive_) alive_ = std::make_shared<char>('\0');
    std::weak_ptr<char> alive = alive_;
    QMetaObject::invokeMethod(
        app,
        [this, alive] {
            // Must come before any member is touched: the block may have been destroyed while the
            // call waited, and then "this" dangles.
            if (alive.expired()) return;
            // Cleared before the work, so a change made during the recheck can post another one.
            // The detailed pass posts none itself, so the rechecks do not loop.
            recheckPosted_ = false;
            // Qt does not support exceptions leaving a handler into its event loop, so they are
            // caught and logged here.
            try {
                if (ModelControl() && !IsDisposed()) Invalidate(true);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "VariableModelNode recheck: %s\n", e.what());
            }
        },
        Qt::QueuedConnection);
}

// Rebuilds the error line from scratch. A variable that is defined and resolved, or no variable at
// all, leaves text, lead and tab empty, which clears the line.
void VariableModelNode::Invalidate(bool detailed) {
    V::Variable* projected = projector_ ? projector_->Projected() : nullptr;
    std::string text;
    std::string lead;
    std::int32_t tab = 0;
    if (projected && (!projected->IsDefined() || !projected->IsResolved())) {
        // "Not defined" wins when the variable is both undefined and unresolved.
        text = QCoreApplication::translate("VariableModelNode", projected->IsDefined() ? "the variable cannot be resolved"
                                                                                        : "the variable is not defined")
                   .toStdString();
        std::optional<Diagrams::Equations::Nodes::VariableProblems> problems;
        // What is wrong in detail, once the edit has settled: while an edit passes, flags of the
        // variables it touches change more than once, and what they read settles after them.
        if (detailed)
            problems = Diagrams::Equations::Nodes::Problems::DescribeVariable(
                *projected, model_->ExpressionException(), Diagrams::Equations::Nodes::Problems::ArrayExplanation(*model_));
        else PostRecheck();
        if (problems)
            for (const std::string& d : problems->Details) text += ". " + d;
        const StatementModelNode* statement = problems && problems->Mark ? EquationLine() : nullptr;
        if (statement && MarkLead(*statement, problems->Mark->Offset, lead)) {
            // The lead is measured from the error line's own indentation, so only the difference
            // is added: a statement at 72 pixels and an error line at 48 give 24.
            tab = statement->Indent() - error_->Indent();
            text = "^^^ " + text;
        } else {
            lead.clear();
            text = ErrorPrefix() + text;
        }
    }
    error_->SetLead(std::move(lead), tab);
    error_->SetText(std::move(text));
}

const StatementModelNode* VariableModelNode::EquationLine() const {
    // The statement that shows the equation's text as it is, depth first.
    const std::string shown = V::VariableModelExporter::ExportShortExpression(*model_);
    // An explicit stack replaces recursion. Children are pushed last to first, so the first child
    // is popped next and the topmost matching statement is found.
    std::vector<const ModelNode*> stack{body_};
    while (!stack.empty()) {
        const ModelNode* n = stack.back();
        stack.pop_back();
        if (const auto* s = PerClass::CrossCast<const StatementModelNode>(n); s && s->Model() == model_ &&
                                                                                s->RightExpression() == shown)
            return s;
        // Nodes() has no const form; the children are only read here.
        const ModelNodeCollection& children = const_cast<ModelNode*>(n)->Nodes();
        for (std::int32_t i = children.Count(); i-- > 0;) stack.push_back(children.At(i));
    }
    return nullptr;
}

// Finds the expression by counting back from the line's end, so the left side may have any length.
// For "x = a + b;" the start is 10 - 1 - 5 = 4, and offset 4 gives the lead "x = a + ". Returns
// false, with lead untouched, when the line does not fit.
bool VariableModelNode::MarkLead(const StatementModelNode& statement, std::int32_t offset, std::string& lead) const {
    const std::optional<std::string> expression = model_->Expression();
    if (!expression || expression->empty() || offset < 0) return false;
    // The statement reads "left = expression;" or "left = table (expression);", drawn as one
    // line: the lead is all of it before the marked character.
    const std::string& line = statement.Text();
    const std::string shown = V::VariableModelExporter::ExportShortExpression(*model_);
    // If the shown form is just the expression, only ";" follows it; otherwise ");" closes the
    // table form. "x = t (a + b);" gives 14 - 2 - 5 = 7, the place after the bracket.
    const std::size_t tail = shown.size() == expression->size() ? 1 : 2;
    // The sizes are unsigned, so without this check the subtraction below would wrap round on a
    // short line.
    if (line.size() < expression->size() + tail) return false;
    const std::size_t start = line.size() - tail - expression->size();
    // The lengths alone prove nothing; the expression must really stand at that place, or the
    // carets would point at the wrong text.
    if (line.compare(start, expression->size(), *expression) != 0) return false;
    // The offset counts characters while substr counts bytes, and the two differ once the
    // expression holds multi-byte characters.
    lead = line.substr(0, start + Diagrams::Equations::Nodes::Problems::ByteOfChar(*expression, offset));
    return true;
}

void VariableModelNode::Press() {
    // With a control, the selection is left to it entirely; the block sets its own flag only when
    // it stands alone.
    if (IModelControl* c = ModelControl()) return c->SetSelectedNode(this);
    if (IsSelected()) return;
    // The flag is set before the event, so handlers already see the block as selected. Pressing a
    // selected block raises nothing.
    SetSelectedFlag(true);
    OnSelectedChanged(Events::EventArgs::Empty());
}

}  // namespace Tarnwell::UI::Models
