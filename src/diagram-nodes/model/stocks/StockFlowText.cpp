/*
 * Builds the model text of stocks and rates and rewrites it on events from the diagram nodes.
 * CreateStockFlowModelNode picks the block for a node; StockIntegModelNode chooses its child by
 * the stock type, RateModelNode by whether the outflow is specialized. The children take their
 * text from the exporter functions and keep plain references to the diagram nodes, which therefore
 * have to outlive them. The container nodes subscribe when a model control is attached and let go
 * while the old control is still set.
 */
#include "diagram-nodes/model/stocks/StockFlowText.h"

#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/variables/models/VariableModelExporter.h"

namespace Tarnwell::Diagrams::SFM::Variables::StockModelExporter {

namespace {
std::string NameOf(const FlowParameter& p) { return Names::NamePath::ToString(p.ParameterName()); }
}  // namespace

// Returns null, not an empty text, when there is no inflow, because SetLine makes no line for
// null. Inflows a and b give "inflow of a, b;".
std::optional<std::string> ExportInflow(StockModel& stock) {
    const FlowParameterList& inflows = stock.FlowParameters().Item(1);
    if (inflows.Count() == 0) return std::nullopt;
    std::string text = "inflow of ";
    for (int i = 0; i < inflows.Count(); ++i) text += (i ? ", " : "") + NameOf(inflows.At(i));
    return text + ";";
}

// The index in the result is the group in the order of keywords, and UpdateOutflows adds one to it
// to get the slot of the line. A group without flows stays null.
std::array<std::optional<std::string>, 4> ExportOutflow(StockModel& stock) {
    static const char* const keywords[] = {"outflow of ", "overflow of ", "leakflow of ", "unknownflow of "};
    const FlowParameterList& outflows = stock.FlowParameters().Item(2);
    const bool specialized = outflows.IsSpecialized();
    std::array<std::string, 4> names;
    for (int i = 0; i < outflows.Count(); ++i) {
        // In a list that isn't specialized the speciality is not even read and each flow falls
        // into group 0. Otherwise 1, 2 and 3 go to groups 0, 1 and 2, and any other value to 3.
        // Specialities 1, 3, 1 on flows a, b, c give "outflow of a, c;" and "leakflow of b;".
        int group = 0;
        if (specialized) {
            const std::int32_t s = outflows.At(i).ParameterSpeciality();
            group = s == 1 ? 0 : s == 2 ? 1 : s == 3 ? 2 : 3;
        }
        names[group] += (names[group].empty() ? "" : ", ") + NameOf(outflows.At(i));
    }
    std::array<std::optional<std::string>, 4> out;
    for (int g = 0; g < 4; ++g)
        if (!names[g].empty()) out[g] = keywords[g] + names[g] + ";";
    return out;
}

// Inflows are added, outflows subtracted, and the stock's own expression follows as the initial
// value. Inflows a and b, outflow c and expression 100 give "integ (a + b - c, 100)"; without
// flows the first argument is 0.
std::string ExportInteg(StockModel& stock) {
    const FlowParameterList& inflows = stock.FlowParameters().Item(1);
    const FlowParameterList& outflows = stock.FlowParameters().Item(2);
    std::string text = "integ (";
    if (inflows.Count() == 0 && outflows.Count() == 0) text += "0";
    for (int i = 0; i < inflows.Count(); ++i) text += (i ? " + " : "") + NameOf(inflows.At(i));
    // With no inflow the first minus stands right after the bracket, so it has no space before it:
    // "integ (- c - d, ...".
    for (int i = 0; i < outflows.Count(); ++i)
        text += (i == 0 && inflows.Count() == 0 ? "- " : " - ") + NameOf(outflows.At(i));
    // The expression belongs to VariableModel, so the stock is cast across to it. If the cast
    // fails or no expression is set, the second argument stays empty.
    auto* model = dynamic_cast<Names::Variables::VariableModel*>(&stock);
    return text + ", " + (model ? model->Expression().value_or("") : std::string()) + ")";
}

}  // namespace Tarnwell::Diagrams::SFM::Variables::StockModelExporter

namespace Tarnwell::Diagrams::SFM::Models {

namespace SV = SFM::Variables;
namespace V = Names::Variables;
using Nodes::RateNode;
using Nodes::StockNode;

namespace {

// A token for a handler on an event of a diagram node.
template <class A>
Events::Subscription On(Graphs::Node& owner, Events::Multicast<A>& event, std::function<void(A&)> fn) {
    // The closure below holds a copy of this handler, since removal has to name the one that was
    // added.
    Events::Handler<A> h(std::move(fn));
    event += h;
    // Shares the owner's reference count while pointing at the owner, which ties the token to the
    // owner's lifetime and not to the event's. The event must therefore be part of the owner or
    // live as long. The owner must already be held by a shared_ptr, or shared_from_this throws.
    std::shared_ptr<const char> anchor(owner.shared_from_this(), reinterpret_cast<const char*>(&owner));
    auto* e = &event;
    return Events::Subscription(anchor, [e, h] { *e -= h; });
}

// Does for a parameter's rename what On does for a Multicast event, through the parameter's own
// add and remove methods. The arguments of the rename are dropped, so fn has to read the new name
// itself.
Events::Subscription OnRenamed(Graphs::Node& owner, Names::Parameters::IParameter& p, std::function<void()> fn) {
    Names::Parameters::ParameterRenameHandler h([fn = std::move(fn)](Names::Parameters::ParameterRenameArgs&) { fn(); });
    p.AddParameterRenamed(h);
    std::shared_ptr<const char> anchor(owner.shared_from_this(), reinterpret_cast<const char*>(&owner));
    auto* q = &p;
    return Events::Subscription(anchor, [q, h] { q->RemoveParameterRenamed(h); });
}

// Lines further in than the block that holds them: 24 of the content and 24 of this.
class InnerBlock final : public M::MultipleModelNode {
public:
    std::int32_t Tab() const override { return 24; }
};

// S = integ (...);
class IntegModelNode final : public M::StatementModelNode {
public:
    explicit IntegModelNode(StockNode& stock) : StatementModelNode(&stock), stock_(stock) {}
    std::string LeftExpression() const override { return Names::NamePath::ToString(stock_.ParameterName()); }
    std::string RightExpression() const override { return SV::StockModelExporter::ExportInteg(stock_); }

protected:
    // The statement contains the stock's name and the names of its flows, so a rename of either,
    // or a change in the flow lists, rebuilds it. The closing UpdateText writes the first text
    // without waiting for an event.
    void Follow() override {
        StatementModelNode::Follow();
        following_.push_back(OnRenamed(stock_, stock_, [this] { UpdateText(); }));
        auto& channel = stock_.FlowParameters();
        for (auto* event : {&channel.ParameterRestructured(), &channel.ParameterRenamed(),
                            &channel.ParameterSpecializedChanged()})
            following_.push_back(On<SV::FlowParameterFlagArgs>(stock_, *event, [this](auto&) { UpdateText(); }));
        UpdateText();
    }

private:
    StockNode& stock_;
};

// init = initial value;
class InitModelNode final : public M::StatementModelNode {
public:
    explicit InitModelNode(StockNode& stock) : StatementModelNode(&stock) {}
    std::string LeftExpression() const override { return "init"; }
};

// Values without a case of their own, 0 and 1 among them, fall back to "stock".
std::string StockKeyword(V::VariableType type) {
    switch (static_cast<int>(type)) {
        case 2: return "reservoir";
        case 3: return "conveyor";
        case 4: return "queue";
        case 5: return "oven";
        default: return "stock";
    }
}

// keyword S { flow lines, init = ...; }
class StockModelNode final : public M::SectionModelNode {
public:
    // Own takes the node and hands back a plain pointer, and Nodes().Add then places it in the
    // block. The init line goes in first; SetLine later inserts the flow lines above it.
    explicit StockModelNode(StockNode& stock)
        : SectionModelNode(stock.ParameterTarget(), StockKeyword(stock.GetVariableType())), stock_(stock) {
        block_ = static_cast<M::MultipleModelNode*>(Content()->Own(std::make_unique<InnerBlock>()));
        Content()->Nodes().Add(block_);
        init_ = block_->Own(std::make_unique<InitModelNode>(stock));
        block_->Nodes().Add(init_);
    }
    // The flow line of a slot (0 inflow, 1 outflow, 2 overflow, 3 leakage flow, 4 unknown), or null.
    M::TextModelNode* Line(int slot) const { return lines_[static_cast<std::size_t>(slot)]; }

protected:
    // ModelControl() still gives the old control here, so the handlers go before the node is
    // detached from it. Without this, attaching again would register them twice.
    void OnModelControlChanging(Events::EventArgs& e) override {
        SectionModelNode::OnModelControlChanging(e);
        if (ModelControl()) following_.clear();
    }
    // Subscribes first, then sets the keyword and lines once by hand, because changes made while
    // no control was attached were not heard.
    void OnModelControlChanged(Events::EventArgs& e) override {
        SectionModelNode::OnModelControlChanged(e);
        if (!ModelControl()) return;
        following_.push_back(ListenType());
        auto& channel = stock_.FlowParameters();
        for (auto* event : {&channel.ParameterRestructured(), &channel.ParameterRenamed(),
                            &channel.ParameterSpecializedChanged()})
            following_.push_back(On<SV::FlowParameterFlagArgs>(stock_, *event, [this](SV::FlowParameterFlagArgs& a) {
                // The flags match the numbers of the flow lists: 1 for inflows, 2 for outflows. A
                // value of 3 refreshes both.
                if (a.Flags & 1) UpdateInflow();
                if (a.Flags & 2) UpdateOutflows();
            }));
        SetKeyword(StockKeyword(stock_.GetVariableType()));
        UpdateInflow();
        UpdateOutflows();
    }

private:
    Events::Subscription ListenType() {
        Events::Handler<Events::EventArgs> h(
            [this](Events::EventArgs&) { SetKeyword(StockKeyword(stock_.GetVariableType())); });
        auto* event = &stock_.Event(V::VariableModelEvent::VariableTypeChanged);
        *event += h;
        std::shared_ptr<const char> anchor(stock_.shared_from_this(), reinterpret_cast<const char*>(&stock_));
        return Events::Subscription(anchor, [event, h] { *event -= h; });
    }
    void UpdateInflow() { SetLine(0, SV::StockModelExporter::ExportInflow(stock_)); }
    // Writes all four outflow lines each time, since a change of speciality moves a flow from one
    // line to another and both need new text.
    void UpdateOutflows() {
        const auto texts = SV::StockModelExporter::ExportOutflow(stock_);
        for (int i = 0; i < 4; ++i) SetLine(i + 1, texts[static_cast<std::size_t>(i)]);
    }
    // A line once made stays (emptied) so that the block does not jump.
    void SetLine(int slot, const std::optional<std::string>& text) {
        // A reference into the array, so the assignment further down also records the new line for
        // later calls.
        M::TextModelNode*& line = lines_[static_cast<std::size_t>(slot)];
        if (!text && !line) return;
        if (!text) return line->SetText("");
        if (!line) {
            auto made = std::make_unique<M::TextModelNode>();
            if (slot == 4) made->SetUnderscored(true);
            line = static_cast<M::TextModelNode*>(block_->Own(std::move(made)));
            // Places the line after the nearest lower slot that has one, or at the top if none
            // has. With slots 0 and 3 present, slot 2 finds slot 1 empty and slot 0 at index 0, so
            // it goes to index 1, ahead of slot 3. The init line thus stays last.
            int at = 0;
            for (int s = slot - 1; s >= 0; --s)
                if (lines_[static_cast<std::size_t>(s)]) {
                    at = block_->Nodes().IndexOf(lines_[static_cast<std::size_t>(s)]) + 1;
                    break;
                }
            block_->Nodes().Insert(at, line);
            Invalidate();
        }
        line->SetText(*text);
    }

    StockNode& stock_;
    M::MultipleModelNode* block_ = nullptr;
    M::ModelNode* init_ = nullptr;
    std::array<M::TextModelNode*, 5> lines_{};
    std::vector<Events::Subscription> following_;
};

// r = expression; clipped at zero on a one-way flow.
class RateAssignmentNode final : public M::AssignmentModelNode {
public:
    explicit RateAssignmentNode(RateNode& rate) : AssignmentModelNode(&rate), rate_(rate) {}
    // Only a flow known to be one-way is clipped: "a - b" becomes "max (0, a - b)". Without a flow
    // model the expression is left as it is.
    std::string RightExpression() const override {
        const std::string e = StatementModelNode::RightExpression();
        const SV::FlowModel* flow = rate_.GetFlowModel();
        return !flow || flow->IsFlowBidirectional() ? e : "max (0, " + e + ")";
    }

protected:
    // The direction decides whether the text is wrapped in max, so a change of it must rewrite the
    // statement even if the expression is the same.
    void Follow() override {
        AssignmentModelNode::Follow();
        if (auto* flow = rate_.GetFlowNode())
            following_.push_back(On<Events::EventArgs>(*flow, flow->FlowBidirectionalChanged(), [this](auto&) { UpdateText(); }));
    }

private:
    RateNode& rate_;
};

// alias = expression;
class ParameterModelNode final : public M::StatementModelNode {
public:
    explicit ParameterModelNode(RateNode& rate) : StatementModelNode(&rate) {}
    std::string LeftExpression() const override { return left_; }
    // An equal name returns early, which saves rewriting the text on each call of UpdateAlias.
    void SetLeft(const std::string& left) {
        if (left == left_) return;
        left_ = left;
        UpdateText();
    }

private:
    std::string left_;
};

// keyword r >= 0 from S { alias = ...; }
class OutflowModelNode final : public M::CompositeModelNode {
public:
    explicit OutflowModelNode(RateNode& rate)
        : CompositeModelNode(std::make_unique<M::TextModelNode>(),
                             [] {
                                 // The closing bracket never changes, so it is set here once; the
                                 // head stays empty until UpdateHeader fills it.
                                 auto tail = std::make_unique<M::TextModelNode>();
                                 tail->SetText("}");
                                 return tail;
                             }()),
          rate_(rate) {
        auto* block = static_cast<M::MultipleModelNode*>(Content()->Own(std::make_unique<InnerBlock>()));
        Content()->Nodes().Add(block);
        parameter_ = static_cast<ParameterModelNode*>(block->Own(std::make_unique<ParameterModelNode>(rate)));
        block->Nodes().Add(parameter_);
    }

protected:
    // Forgets the stock along with its rename handler, so no pointer to it is kept while nothing
    // follows it.
    void OnModelControlChanging(Events::EventArgs& e) override {
        CompositeModelNode::OnModelControlChanging(e);
        if (ModelControl()) {
            following_.clear();
            stockRenamed_.Reset();
            stock_ = nullptr;
        }
    }
    void OnModelControlChanged(Events::EventArgs& e) override {
        CompositeModelNode::OnModelControlChanged(e);
        FlowNodeRef();
        if (!ModelControl() || !flow_) return;
        following_.push_back(OnRenamed(rate_, rate_, [this] { UpdateHeader(); }));
        following_.push_back(On<Events::EventArgs>(*flow_, flow_->FlowBidirectionalChanged(), [this](auto&) { UpdateHeader(); }));
        following_.push_back(On<Events::EventArgs>(*flow_, flow_->OutflowSpecialityChanged(), [this](auto&) {
            UpdateHeader();
            UpdateAlias();
        }));
        following_.push_back(On<Events::EventArgs>(*flow_, flow_->OutflowStockModelChanged(), [this](auto&) {
            // The header reads stock_, so the new stock has to be in place before the header is
            // written.
            FollowStock();
            UpdateHeader();
        }));
        FollowStock();
        UpdateHeader();
        UpdateAlias();
    }

private:
    void FlowNodeRef() { flow_ = rate_.GetFlowNode(); }
    // Drops the handler on the previous stock before looking up the next. An outflow without a
    // stock, or with one that is no StockNode, leaves stock_ null and the header without its
    // "from" part.
    void FollowStock() {
        stockRenamed_.Reset();
        stock_ = flow_ ? dynamic_cast<StockNode*>(flow_->OutflowStockModel()) : nullptr;
        if (stock_) stockRenamed_ = OnRenamed(*stock_, *stock_, [this] { UpdateHeader(); });
    }
    // A one-way rate r out of stock S reads "keyword r >= 0 from S {"; a two-way one without a
    // stock reads "keyword r {". The bracket opened here is closed by the tail.
    void UpdateHeader() {
        if (!flow_) return;
        std::string text = SV::FlowModelExporter::ExportStatementKeyword(flow_->OutflowSpeciality()) + " " +
                           Names::NamePath::ToString(rate_.ParameterName()) + " ";
        if (!flow_->IsFlowBidirectional()) text += ">= 0 ";
        if (stock_) text += "from " + Names::NamePath::ToString(stock_->ParameterName()) + " ";
        static_cast<M::TextModelNode*>(Head())->SetText(text + "{");
    }
    void UpdateAlias() {
        if (flow_) parameter_->SetLeft(SV::FlowModelExporter::ExportExpressionAlias(flow_->OutflowSpeciality()));
    }

    RateNode& rate_;
    Nodes::FlowNode* flow_ = nullptr;
    StockNode* stock_ = nullptr;
    ParameterModelNode* parameter_ = nullptr;
    std::vector<Events::Subscription> following_;
    Events::Subscription stockRenamed_;
};

}  // namespace

void StockIntegModelNode::OnModelControlChanging(Events::EventArgs& e) {
    MultipleModelNode::OnModelControlChanging(e);
    if (ModelControl()) typeChanged_.Reset();
}

// The child is built only once a control is attached, and again each time one is.
void StockIntegModelNode::OnModelControlChanged(Events::EventArgs& e) {
    MultipleModelNode::OnModelControlChanged(e);
    if (!ModelControl()) return;
    typeChanged_ = On<Events::EventArgs>(stock_, stock_.StockTypeChanged(), [this](auto&) { Rebuild(); });
    Rebuild();
}

// Stock type 0 is written as one integral statement, any other type as a section. The two are
// different node classes, so a change of type replaces the child instead of updating it.
void StockIntegModelNode::Rebuild() {
    Nodes().Clear();
    std::unique_ptr<M::ModelNode> child;
    if (stock_.StockType() != 0) child = std::make_unique<StockModelNode>(stock_);
    else child = std::make_unique<IntegModelNode>(stock_);
    Nodes().Add(Own(std::move(child)));
    Invalidate();
}

void RateModelNode::OnModelControlChanging(Events::EventArgs& e) {
    MultipleModelNode::OnModelControlChanging(e);
    if (ModelControl()) {
        flowModelChanged_.Reset();
        specializedChanged_.Reset();
    }
}

void RateModelNode::OnModelControlChanged(Events::EventArgs& e) {
    MultipleModelNode::OnModelControlChanged(e);
    if (!ModelControl()) return;
    flowModelChanged_ = On<Events::EventArgs>(rate_, rate_.FlowModelChanged(), [this](auto&) {
        // The speciality handler sits on the flow node, so it has to move to the current one
        // before the child is chosen.
        FollowFlow();
        Synchronize();
    });
    FollowFlow();
    Synchronize();
}

// With no flow node the old handler is still dropped and no new one is made.
void RateModelNode::FollowFlow() {
    specializedChanged_.Reset();
    if (auto* flow = rate_.GetFlowNode())
        specializedChanged_ = On<Events::EventArgs>(*flow, flow->OutflowSpecializedChanged(), [this](auto&) { Synchronize(); });
}

// A rate without a flow model shows nothing. Otherwise a specialized outflow gets the block with a
// header, and any other flow the plain assignment.
void RateModelNode::Synchronize() {
    SV::FlowModel* flow = rate_.GetFlowModel();
    if (!flow) {
        if (Nodes().Count() > 0) Nodes().Clear();
        return Invalidate();
    }
    const bool outflow = flow->IsOutflowSpecialized();
    if (Nodes().Count() == 1) {
        ModelNode* child = Nodes().At(0);
        if (outflow ? dynamic_cast<OutflowModelNode*>(child) != nullptr : dynamic_cast<RateAssignmentNode*>(child) != nullptr)
            return;
    }
    Nodes().Clear();
    if (outflow) Nodes().Add(Own(std::make_unique<OutflowModelNode>(rate_)));
    else Nodes().Add(Own(std::make_unique<RateAssignmentNode>(rate_)));
    Invalidate();
}

// A null binding fails both casts and so gives null, as does a node of another kind.
std::unique_ptr<M::ModelNode> CreateStockFlowModelNode(Graphs::Node* binding) {
    if (auto* stock = dynamic_cast<StockNode*>(binding))
        return std::make_unique<M::VariableModelNode>(stock, std::make_unique<StockIntegModelNode>(*stock));
    if (auto* rate = dynamic_cast<RateNode*>(binding))
        return std::make_unique<M::VariableModelNode>(rate, std::make_unique<RateModelNode>(*rate));
    return nullptr;
}

}  // namespace Tarnwell::Diagrams::SFM::Models
