#pragma once
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Tarnwell.Diagrams/cascade/NodeIndicator.h"
#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/relations/Relation.h"

namespace Tarnwell::Diagrams::Graphs {

// The copies made so far: each copied node with its copy, in the order they were made.
class CopyDictionary {
public:
    Node* Find(const Node& original) const {
        auto it = index_.find(&original);
        return it == index_.end() ? nullptr : it->second;
    }
    bool Contains(const Node& original) const { return index_.count(&original) != 0; }
    void Add(const Node& original, NodePtr copy) {
        index_.emplace(&original, copy.get());
        copies_.push_back(std::move(copy));
    }
    // Forgets a node that another part of the copy takes along after all.
    void Remove(const Node& original) {
        auto it = index_.find(&original);
        if (it == index_.end()) return;
        Node* copy = it->second;
        index_.erase(it);
        for (auto c = copies_.begin(); c != copies_.end(); ++c)
            if (c->get() == copy) {
                copies_.erase(c);
                break;
            }
    }
    void Reserve(std::size_t count) {
        index_.reserve(count);
        copies_.reserve(count);
    }
    std::size_t Count() const { return copies_.size(); }
    const NodeRange& Copies() const { return copies_; }
    NodeRange TakeCopies() { return std::move(copies_); }

private:
    std::unordered_map<const Node*, Node*> index_;
    NodeRange copies_;
};

// A step of a copy, applied after every tracer has walked.
class ICopyingOperation {
public:
    virtual ~ICopyingOperation() = default;
    virtual void Apply(CopyDictionary& copies, std::vector<Relation>& relations) = 0;
};
using CopyingOperationPtr = std::shared_ptr<ICopyingOperation>;

// Copies one node through its factory, and every relation whose other end has its copy already.
class NodeCopyingOperation final : public ICopyingOperation {
public:
    explicit NodeCopyingOperation(NodePtr node) : node_(std::move(node)) {}
    void Apply(CopyDictionary& copies, std::vector<Relation>& relations) override;

private:
    NodePtr node_;
};

class ICopyingContext {
public:
    virtual ~ICopyingContext() = default;
    // The walk must not follow this relation.
    virtual void Ignore(const Relation& relation) = 0;
    virtual void Prepend(CopyingOperationPtr operation) = 0;
    virtual void Append(CopyingOperationPtr operation) = 0;
};

class CopyingContext final : public ICopyingContext {
public:
    void Ignore(const Relation& relation) override { ignored_.insert(relation); }
    bool IsIgnored(const Relation& relation) const { return !ignored_.empty() && ignored_.count(relation) != 0; }
    void Prepend(CopyingOperationPtr operation) override { prepended_.push_back(std::move(operation)); }
    void Append(CopyingOperationPtr operation) override { appended_.push_back(std::move(operation)); }
    const std::vector<CopyingOperationPtr>& PrependedOperations() const { return prepended_; }
    const std::vector<CopyingOperationPtr>& AppendedOperations() const { return appended_; }

private:
    std::unordered_set<Relation, RelationHash> ignored_;
    std::vector<CopyingOperationPtr> prepended_, appended_;
};

class ICopyingTracer {
public:
    virtual ~ICopyingTracer() = default;
    virtual bool Copy(ICopyingContext& context, const NodeIndicator& predicate, Node& node) = 0;
    virtual bool Copy(ICopyingContext& context, const NodeIndicator& predicate, Node& node,
                      const Relation& relation) = 0;
};
using CopyingTracerPtr = std::shared_ptr<ICopyingTracer>;

// A tracer with the default relation rules: every relation to its target except a reference;
// to the source for composition, additive, and aggregation when the node is in the set.
class CopyingTracer : public ICopyingTracer {
public:
    bool Copy(ICopyingContext& context, const NodeIndicator& predicate, Node& node) override = 0;
    bool Copy(ICopyingContext& context, const NodeIndicator& predicate, Node& node,
              const Relation& relation) override;

    // The node is traced already, or in the set.
    static bool IsAggregationCopyable(const NodeIndicator& predicate, Node& node);
};

}  // namespace Tarnwell::Diagrams::Graphs
