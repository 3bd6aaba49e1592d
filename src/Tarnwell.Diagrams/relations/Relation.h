#pragma once
#include <cstddef>
#include <string>

#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Graphs {

class Node;

// A typed, directed relation between two nodes (possibly the same one). The ends are
// non-owning: a relation lives in the relation lists of both its ends, and a node that is
// destroyed takes its relations out of its partners' lists. Two relations are equal when their
// descriptors are equal and their ends are the same node objects.
class Relation {
public:
    Relation(RelationDescriptor descriptor, Node& source, Node& target)
        : descriptor_(std::move(descriptor)), source_(&source), target_(&target) {}

    const RelationDescriptor& Descriptor() const { return descriptor_; }
    Node& Source() const { return *source_; }
    Node& Target() const { return *target_; }

    friend bool operator==(const Relation& a, const Relation& b) {
        return a.source_ == b.source_ && a.target_ == b.target_ && a.descriptor_ == b.descriptor_;
    }
    std::size_t Hash() const;

    // Each goes through the end whose collection holds fewer relations: the source's when it
    // holds strictly fewer than the target's, else the target's.
    static void Add(const Relation& relation);
    static bool Remove(const Relation& relation);
    static bool IsContained(const Relation& relation);

private:
    RelationDescriptor descriptor_;
    Node* source_;
    Node* target_;
};

struct RelationHash {
    std::size_t operator()(const Relation& r) const { return r.Hash(); }
};

struct RelationEventArgs {
    explicit RelationEventArgs(Graphs::Relation relation) : Relation(std::move(relation)) {}
    Graphs::Relation Relation;
    // Of a removal: where the relation stood in its source's and its target's list, or -1. A
    // relation of a node to itself stood at both in its one list, SourceIndex the first.
    std::ptrdiff_t SourceIndex = -1;
    std::ptrdiff_t TargetIndex = -1;
};
using RelationEventHandler = Events::Handler<RelationEventArgs>;

}  // namespace Tarnwell::Diagrams::Graphs
