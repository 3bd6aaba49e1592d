/*
 * Keeps flows whole when a stock at one of their ends is deleted or left out of a copy, by putting
 * a boundary cloud where the stock was. The tracers only inspect the relations and queue
 * operations on the context; the graph or the copy is changed when those operations are applied.
 * On deletion one cloud serves all flows of the stock, while on copying each open end gets its
 * own.
 */
#include "diagram-nodes/model/stocks/StockFlowTracers.h"

#include <optional>
#include <vector>

#include "Tarnwell.Diagrams/graphs/Node.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace {

// A cloud of the stock's kind centred on the stock; not yet in any graph.
std::shared_ptr<Common::RectangleNode> CloudFor(StockNode& stock) {
    auto cloud = std::dynamic_pointer_cast<Common::RectangleNode>(stock.BoundaryNodeFactory().Create(Ids::Id::Gen()));
    if (!cloud) throw InvalidOperationException("The boundary node is of the wrong kind.");
    // Half the difference in size is added to each corner coordinate: a stock at 100 with width 60
    // and a cloud of width 20 give 100 + 40 / 2 = 120, so both centres lie at 130. A larger cloud
    // gets a negative offset and stays centred.
    const Geometric::Size size = cloud->DefaultSize();
    cloud->SetRectangle({stock.Left() + (stock.Width() - size.Width) / 2, stock.Top() + (stock.Height() - size.Height) / 2,
                         size.Width, size.Height});
    return cloud;
}

class LevelDeleter final : public Graphs::IDeletingOperation {
public:
    LevelDeleter(std::shared_ptr<Graphs::Node> stock, std::shared_ptr<Common::RectangleNode> cloud,
                 std::vector<std::shared_ptr<Graphs::Node>> flows)
        : stock_(std::move(stock)), cloud_(std::move(cloud)), flows_(std::move(flows)) {}

    // The cloud is attached only where the stock was really removed, so each end keeps its role. A
    // flow listed twice, because it both leaves and enters the stock, finds nothing to remove the
    // second time and gets no second cloud.
    void Apply() override {
        for (const auto& flow : flows_) {
            if (flow->RemoveTarget(FlowNode::FlowFromLevel(), *stock_)) flow->AddTarget(FlowNode::FlowFromBoundary(), *cloud_);
            if (flow->RemoveTarget(FlowNode::FlowToLevel(), *stock_)) flow->AddTarget(FlowNode::FlowToBoundary(), *cloud_);
        }
    }

private:
    std::shared_ptr<Graphs::Node> stock_;
    std::shared_ptr<Common::RectangleNode> cloud_;
    std::vector<std::shared_ptr<Graphs::Node>> flows_;
};

}  // namespace

bool LevelDeletingTracer::Delete(Graphs::IDeletingContext& context, const Graphs::NodeIndicator& filter,
                                 Graphs::Node& node) {
    auto* stock = dynamic_cast<StockNode*>(&node);
    if (node.IsPrototype() || !stock) return false;
    std::vector<std::shared_ptr<Graphs::Node>> flows;
    for (const Graphs::Relation& r : node.Relations().ToArray()) {
        // The stock can be either end of the relation, so the other end is the candidate flow.
        Graphs::Node& other = &r.Source() == &node ? r.Target() : r.Source();
        if (!dynamic_cast<FlowNode*>(&other)) continue;
        if (!(r.Descriptor() == FlowNode::FlowFromLevel()) && !(r.Descriptor() == FlowNode::FlowToLevel())) continue;
        // A flow that can be deleted along with the stock needs no cloud.
        if (IsAggregationDeletable(filter, other, r)) continue;
        flows.push_back(other.shared_from_this());
    }
    if (flows.empty()) return false;
    // Goes in front of the operations queued so far, because Apply looks for the relations to the
    // stock and would attach nothing if they were already gone.
    context.Prepend(std::make_shared<LevelDeleter>(node.shared_from_this(), CloudFor(*stock), std::move(flows)));
    return true;
}

namespace {

// Shared by the two copying operations, so that the later one can take back exactly the clouds and
// relations the earlier one added.
struct FlowSubstitutes {
    std::shared_ptr<Graphs::Node> flow;
    std::optional<Graphs::Relation> sourceStock, targetStock;
    std::shared_ptr<Graphs::Node> copy;
    std::optional<Graphs::Relation> sourceBoundary, targetBoundary;
    // The substitutes the boundary relations refer to.
    std::vector<std::shared_ptr<Graphs::Node>> clouds;
};

class PrependingOperation final : public Graphs::ICopyingOperation {
public:
    explicit PrependingOperation(std::shared_ptr<FlowSubstitutes> s) : s_(std::move(s)) {}
    // Enters the ready-made copy of the flow, which must not have one yet, and carries over its
    // relations. Those to stocks left behind are skipped, as are those whose other end has no copy
    // at this point.
    void Apply(Graphs::CopyDictionary& copies, std::vector<Graphs::Relation>& relations) override {
        Graphs::Node& flow = *s_->flow;
        if (copies.Contains(flow)) throw InvalidOperationException("");
        copies.Add(flow, s_->copy);
        for (const Graphs::Relation& r : flow.Relations().ToArray()) {
            if ((s_->sourceStock && r == *s_->sourceStock) || (s_->targetStock && r == *s_->targetStock)) continue;
            Graphs::Node* source = &r.Source() == &flow ? s_->copy.get() : copies.Find(r.Source());
            Graphs::Node* target = &r.Target() == &flow ? s_->copy.get() : copies.Find(r.Target());
            if (source && target) relations.emplace_back(r.Descriptor(), *source, *target);
        }
        for (const auto* b : {&s_->sourceBoundary, &s_->targetBoundary})
            if (*b) {
                Graphs::Node& cloud = (*b)->Target();
                // The cloud was made for this copy alone, so it is entered as its own copy and not
                // duplicated.
                copies.Add(cloud, cloud.shared_from_this());
                relations.push_back(**b);
            }
    }

private:
    std::shared_ptr<FlowSubstitutes> s_;
};

class AppendingOperation final : public Graphs::ICopyingOperation {
public:
    explicit AppendingOperation(std::shared_ptr<FlowSubstitutes> s) : s_(std::move(s)) {}
    // Checks again at the end, since a stock judged left behind may have been copied by another
    // route. Its cloud is then taken out of both the dictionary and the relations.
    void Apply(Graphs::CopyDictionary& copies, std::vector<Graphs::Relation>& relations) override {
        auto drop = [&](const std::optional<Graphs::Relation>& stock, const std::optional<Graphs::Relation>& boundary) {
            if (!stock || !boundary || !copies.Contains(stock->Target())) return;
            copies.Remove(boundary->Target());
            std::erase(relations, *boundary);
        };
        drop(s_->sourceStock, s_->sourceBoundary);
        drop(s_->targetStock, s_->targetBoundary);
    }

private:
    std::shared_ptr<FlowSubstitutes> s_;
};

}  // namespace

bool FlowCopyingTracer::Copy(Graphs::ICopyingContext& context, const Graphs::NodeIndicator& copied, Graphs::Node& node) {
    auto* flow = dynamic_cast<FlowNode*>(&node);
    if (!flow) return true;
    auto s = std::make_shared<FlowSubstitutes>();
    for (const Graphs::Relation& r : node.Relations().ToArray()) {
        if (&r.Source() != &node) continue;
        if (!s->sourceStock && r.Descriptor() == FlowNode::FlowFromLevel()) s->sourceStock = r;
        if (!s->targetStock && r.Descriptor() == FlowNode::FlowToLevel()) s->targetStock = r;
    }
    // Clears the relation if its stock will be copied too, so what remains marks the open ends.
    // For a flow from A to B with only B copied, sourceStock remains and targetStock is cleared.
    auto leftBehind = [&](std::optional<Graphs::Relation>& r) {
        if (r && IsAggregationCopyable(copied, r->Target())) r.reset();
    };
    leftBehind(s->sourceStock);
    leftBehind(s->targetStock);
    if (!s->sourceStock && !s->targetStock) return true;
    s->flow = node.shared_from_this();
    // Copied now and not when the operation is applied, because the boundary relations below need
    // the copy as their source.
    s->copy = node.Factory().Copy(node);
    auto substitute = [&](const std::optional<Graphs::Relation>& stock, const Graphs::RelationDescriptor& descriptor)
        -> std::optional<Graphs::Relation> {
        if (!stock) return std::nullopt;
        auto* level = dynamic_cast<StockNode*>(&stock->Target());
        if (!level) return std::nullopt;
        auto cloud = CloudFor(*level);
        s->clouds.push_back(cloud);
        return Graphs::Relation(descriptor, *s->copy, *cloud);
    };
    s->sourceBoundary = substitute(s->sourceStock, FlowNode::FlowFromBoundary());
    s->targetBoundary = substitute(s->targetStock, FlowNode::FlowToBoundary());
    context.Prepend(std::make_shared<PrependingOperation>(s));
    context.Append(std::make_shared<AppendingOperation>(s));
    // The context is told to pass over the relations that the clouds replace.
    if (s->sourceStock) context.Ignore(*s->sourceStock);
    if (s->targetStock) context.Ignore(*s->targetStock);
    return true;
}

}  // namespace Tarnwell::Diagrams::SFM::Nodes
