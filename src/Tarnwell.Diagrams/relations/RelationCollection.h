#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "Tarnwell.Diagrams/relations/Relation.h"
#include "Tarnwell.Diagrams/relations/RelationMessage.h"
#include "model/events/Event.h"
#include "model/utils/LazySequence.h"

namespace Tarnwell::Diagrams::Graphs {

// The relations of one node, in insertion order. A relation sits in the lists of both its
// ends (twice in the one list of a node related to itself); adding or removing it through
// either end updates both. The collection belongs to its node and never outlives it.
class RelationCollection {
public:
    explicit RelationCollection(Node& owner) : owner_(owner) {}
    RelationCollection(const RelationCollection&) = delete;
    RelationCollection& operator=(const RelationCollection&) = delete;

    Node& Owner() const { return owner_; }

    // Adds the relation keeping its descriptor's cardinality on the owner's side: a
    // conflicting relation is replaced inside one "ReplaceRelation" operation; an equal one
    // makes the call do nothing.
    void Add(const Relation& relation);
    // Removes the relation from both ends; a composition or aggregation target left without
    // relations leaves its graph. False when the relation was not there.
    bool Remove(const Relation& relation);
    // Removes the first relation until none is left, inside one "ClearRelations" operation.
    void Clear();

    bool Contains(const Relation& relation) const;
    std::size_t Count() const { return list_.size(); }
    bool IsReadOnly() const { return false; }
    std::vector<Relation> ToArray() const { return list_; }
    void CopyTo(std::span<Relation> array, std::size_t index) const;
    // Not to be used while the collection changes: take ToArray first.
    std::vector<Relation>::const_iterator begin() const { return list_.begin(); }
    std::vector<Relation>::const_iterator end() const { return list_.end(); }
    const Relation& operator[](std::size_t i) const { return list_[i]; }

    bool ContainsSource(const RelationDescriptor& descriptor, const Node& source) const;
    bool ContainsTarget(const RelationDescriptor& descriptor) const;
    bool ContainsTarget(const RelationDescriptor& descriptor, const Node& target) const;
    // The end of the first matching relation in list order, or null.
    Node* FindSource(const RelationDescriptor& descriptor) const;
    Node* FindSourceCSharp(const RelationDescriptor& descriptor) const { return FindSource(descriptor); }
    Node* FindTarget(const RelationDescriptor& descriptor) const;
    Node* FindTargetCSharp(const RelationDescriptor& descriptor) const { return FindTarget(descriptor); }
    // Evaluated while enumerated; the sequence must not outlive the owner.
    Utils::LazySequence<Node*> GetSources(const RelationDescriptor& descriptor) const;
    Utils::LazySequence<Node*> GetTargets(const RelationDescriptor& descriptor) const;

    void BeginOperation(RelationMessage message);
    void EndOperation();

    // The raw list changes: no cardinality, no graph joining, no orphan removal.
    void AddUnchecked(const Relation& relation);
    // Checks both end lists before touching either: a relation found in only one of them is
    // "Inconsistent relation" with both lists unchanged.
    bool RemoveUnchecked(const Relation& relation);
    // Adds a relation that passed the cardinality test: a detached end joins the other end's
    // graph together with the relation.
    void AddActivated(const Relation& relation);
    bool RemoveDeactivated(const Relation& relation) { return RemoveRelation(relation); }
    // Moves the relation (its first entry, or of a relation of the owner to itself its second),
    // a member of this list, to the index (or the end), raising no event: an undone removal puts
    // it back where it stood in both end lists, so the file keeps its order and later recorded
    // places stay true.
    void Place(const Relation& relation, std::size_t index, bool second = false);
    // Where the relation stands in this list (its first or second entry), or -1.
    std::ptrdiff_t PositionOf(const Relation& relation, bool second = false) const {
        const std::ptrdiff_t i = IndexOf(relation);
        return i < 0 || !second ? i : IndexOf(relation, static_cast<std::size_t>(i) + 1);
    }

    Events::Multicast<RelationEventArgs>& RelationAdded() { return relationAdded_; }
    Events::Multicast<RelationEventArgs>& RelationRemoved() { return relationRemoved_; }

private:
    friend class Node;
    // Lets tests put a relation into one end list only, a state the operations never make.
    friend struct RelationCollectionTestAccess;
    // Drops the relation from this list without events (a partner is being destroyed).
    void Forget(const Relation& relation);
    void CheckEnd(const Relation& relation) const;
    bool RemoveRelation(const Relation& relation);
    // The event of one end's collection; sourceSide tells the raise on the source's list.
    void RaiseAdded(RelationEventArgs& args, bool sourceSide);
    void RaiseRemoved(RelationEventArgs& args, bool sourceSide);
    std::ptrdiff_t IndexOf(const Relation& relation, std::size_t from = 0) const;

    Node& owner_;
    std::vector<Relation> list_;
    Events::Multicast<RelationEventArgs> relationAdded_;
    Events::Multicast<RelationEventArgs> relationRemoved_;
};

}  // namespace Tarnwell::Diagrams::Graphs
