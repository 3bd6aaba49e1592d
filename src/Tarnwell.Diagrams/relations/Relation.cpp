/*
 * Gives relation descriptors and relations their hash, order and text, and sends the static add,
 * remove and lookup to one end's collection. A descriptor computes its hash once, when built; a
 * relation's hash extends that value with the addresses of its two nodes, the same parts its
 * equality compares. The static calls pick an end by list length and leave the rest to
 * RelationCollection.
 */
#include "Tarnwell.Diagrams/relations/Relation.h"

#include <functional>

#include "Tarnwell.Diagrams/graphs/Node.h"
#include "Tarnwell.Diagrams/relations/RelationMessage.h"

namespace Tarnwell::Diagrams::Graphs {

namespace {

// The shifted seed makes the result depend on the order of calls, so a relation and its reverse
// normally hash differently.
std::size_t Combine(std::size_t seed, std::size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

}  // namespace

std::string ToString(RelationType type) {
    switch (type) {
        case RelationType::Composition: return "Composition";
        case RelationType::Aggregation: return "Aggregation";
        case RelationType::Additive: return "Additive";
        case RelationType::Association: return "Association";
        case RelationType::Reference: return "Reference";
    }
    return "";
}

std::string ToString(RelationMessage message) {
    return message == RelationMessage::ReplaceRelation ? "ReplaceRelation" : "ClearRelations";
}

RelationDescriptor::RelationDescriptor(Case c, RelationType type, std::string name) {
    std::size_t h = Combine(static_cast<std::size_t>(c), static_cast<std::size_t>(type));
    h = Combine(h, std::hash<std::string>()(name));
    // The name is moved only here, after its hash was taken above.
    data_ = std::make_shared<const Data>(Data{c, type, std::move(name), h});
}

// Cardinality decides first, then type, then name; compare gives an int of any size, so only its
// sign is used.
std::strong_ordering operator<=>(const RelationDescriptor& a, const RelationDescriptor& b) {
    if (auto c = a.Cardinality() <=> b.Cardinality(); c != 0) return c;
    if (auto c = a.Type() <=> b.Type(); c != 0) return c;
    int n = a.Name().compare(b.Name());
    return n < 0 ? std::strong_ordering::less : n > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

std::string RelationDescriptor::ToString() const {
    static const char* const cases[] = {"OneToOne", "OneToMany", "ManyToOne", "ManyToMany"};
    return std::string(cases[static_cast<int>(Cardinality())]) + " (" + Graphs::ToString(Type()) + ", " + Name() +
           ")";
}

std::size_t Relation::Hash() const {
    std::size_t h = Combine(descriptor_.Hash(), std::hash<const void*>()(source_));
    return Combine(h, std::hash<const void*>()(target_));
}

namespace {

// Lookups scan a list from its start, so the shorter one costs less: with 1 and 3 relations, the
// source's is taken. For Add the choice also decides whose conflicts are looked for.
RelationCollection& SmallerEnd(const Relation& r) {
    RelationCollection& s = r.Source().Relations();
    RelationCollection& t = r.Target().Relations();
    return s.Count() < t.Count() ? s : t;
}

}  // namespace

void Relation::Add(const Relation& relation) { SmallerEnd(relation).Add(relation); }
bool Relation::Remove(const Relation& relation) { return SmallerEnd(relation).Remove(relation); }
bool Relation::IsContained(const Relation& relation) { return SmallerEnd(relation).Contains(relation); }

}  // namespace Tarnwell::Diagrams::Graphs
