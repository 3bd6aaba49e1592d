/*
 * Keeps one node's relations in step with those of its partners: adding or removing through either
 * end changes both ends' lists, then tells the target's side and after it the source's. Public
 * adds first look for a relation that the cardinality forbids beside the new one and replace it
 * within one operation. The activated layer below handles graph membership, pulling a detached end
 * into its partner's graph and dropping orphaned dependents; the unchecked layer edits the lists
 * and raises the events.
 */
#include "Tarnwell.Diagrams/relations/RelationCollection.h"

#include <algorithm>

#include <stdexcept>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/graphs/Node.h"

namespace Tarnwell::Diagrams::Graphs {

namespace {

// These two types make the target a dependent: RemoveRelation may take it out of its graph once
// its last relation is gone.
bool IsDependency(RelationType type) {
    return type == RelationType::Composition || type == RelationType::Aggregation;
}

}  // namespace

// One matching end is enough, so a collection accepts relations in which its owner is source,
// target or both.
void RelationCollection::CheckEnd(const Relation& relation) const {
    if (&relation.Source() != &owner_ && &relation.Target() != &owner_) throw std::runtime_error("Invalid relation");
}

// A start past the first match finds the second copy of a node's relation to itself; a start
// beyond the end gives -1.
std::ptrdiff_t RelationCollection::IndexOf(const Relation& relation, std::size_t from) const {
    for (std::size_t i = from; i < list_.size(); ++i)
        if (list_[i] == relation) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The owner reacts before the subscribers, so their handlers see the node already updated.
void RelationCollection::RaiseAdded(RelationEventArgs& args, bool sourceSide) {
    owner_.HandleRelationAdded(args, sourceSide);
    relationAdded_.Invoke(args);
}

void RelationCollection::RaiseRemoved(RelationEventArgs& args, bool sourceSide) {
    owner_.HandleRelationRemoved(args, sourceSide);
    relationRemoved_.Invoke(args);
}

// Drops the first match from this list alone: the partner's list stays as it is and no event is
// raised.
void RelationCollection::Forget(const Relation& relation) {
    std::ptrdiff_t i = IndexOf(relation);
    if (i >= 0) list_.erase(list_.begin() + i);
}

void RelationCollection::AddUnchecked(const Relation& relation) {
    // The argument may be a reference into one of the lists, which growing would leave dangling,
    // so a copy is used from here on.
    const Relation r = relation;
    CheckEnd(r);
    Node::CheckRelationEnds(r);
    RelationCollection& t = r.Target().relations_;
    RelationCollection& s = r.Source().relations_;
    // Most nodes hold one or two relations: the first growth makes room for two.
    if (t.list_.capacity() == 0) t.list_.reserve(2);
    if (s.list_.capacity() == 0) s.list_.reserve(2);
    // Both lists are complete before the first handler runs. For a node related to itself, the two
    // pushes put two copies in its one list.
    t.list_.push_back(r);
    s.list_.push_back(r);
    RelationEventArgs args(r);
    t.RaiseAdded(args, false);
    s.RaiseAdded(args, true);
}

bool RelationCollection::RemoveUnchecked(const Relation& relation) {
    // Clear passes the front element of the list itself; erasing it would change the argument
    // underfoot.
    const Relation r = relation;
    CheckEnd(r);
    RelationCollection& t = r.Target().relations_;
    RelationCollection& s = r.Source().relations_;
    // Both lists are searched before either changes. A relation of a node to itself sits twice
    // in its one list.
    std::ptrdiff_t ti = t.IndexOf(r);
    // With copies of a self relation at 1 and 4, ti is 1 and this search starts at 2 and gives 4.
    std::ptrdiff_t si = &s == &t ? (ti >= 0 ? s.IndexOf(r, static_cast<std::size_t>(ti) + 1) : -1) : s.IndexOf(r);
    // Found at one end only means the lists disagree, which throws before anything is changed;
    // found at neither is a plain false.
    if ((ti >= 0) != (si >= 0)) throw std::runtime_error("Inconsistent relation");
    if (ti < 0) return false;
    Node::CheckRelationEnds(r);
    if (&s == &t) {
        // The later copy goes first: erasing ti before it would shift si down by one.
        s.list_.erase(s.list_.begin() + si);
        t.list_.erase(t.list_.begin() + ti);
    } else {
        t.list_.erase(t.list_.begin() + ti);
        s.list_.erase(s.list_.begin() + si);
    }
    RelationEventArgs args(r);
    // A relation of a node to itself stood first at ti in its one list, then at si.
    args.SourceIndex = &s == &t ? ti : si;
    args.TargetIndex = &s == &t ? si : ti;
    t.RaiseRemoved(args, false);
    s.RaiseRemoved(args, true);
    return true;
}

// Moves a relation within this list without raising events; second selects the later copy of a
// self relation. The index counts positions after the erase and is capped: in a list of 3, index 5
// becomes 2, the end.
void RelationCollection::Place(const Relation& relation, std::size_t index, bool second) {
    std::ptrdiff_t i = IndexOf(relation);
    if (i >= 0 && second) i = IndexOf(relation, static_cast<std::size_t>(i) + 1);
    if (i < 0) return;
    const Relation r = list_[static_cast<std::size_t>(i)];
    list_.erase(list_.begin() + i);
    list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(std::min(index, list_.size())), r);
}

void RelationCollection::AddActivated(const Relation& relation) {
    const Relation r = relation;
    Node& s = r.Source();
    Node& t = r.Target();
    if (!s.IsRelated() || !t.IsRelated()) return AddUnchecked(r);
    Graph* gs = s.GetGraph();
    Graph* gt = t.GetGraph();
    // With neither end in a graph there is nothing to join, so only the lists change.
    if (!gs && !gt) return AddUnchecked(r);
    if (!gs || !gt) {
        // The detached end joins the other end's graph, as a prototype when that end is one.
        Node& joining = gs ? t : s;
        Node& present = gs ? s : t;
        Graph& graph = gs ? *gs : *gt;
        // The relation travels along with the node in a single AddGraph call, so this branch
        // doesn't add it to the lists itself. shared_from_this needs the joining node to be owned
        // by a shared_ptr already.
        NodeRange range{joining.shared_from_this()};
        std::vector<Relation> relations{r};
        if (present.IsPrototype()) graph.Prototypes().AddGraph(range, relations);
        else graph.Nodes().AddGraph(range, relations);
        return;
    }
    if (gs != gt) throw std::runtime_error("Graph mismatch");
    AddUnchecked(r);
}

// Only the target can be orphaned here; a source left without relations stays in its graph.
bool RelationCollection::RemoveRelation(const Relation& relation) {
    const Relation r = relation;
    Node& s = r.Source();
    Node& t = r.Target();
    if (!s.IsRelated() || !t.IsRelated()) return RemoveUnchecked(r);
    if (!RemoveUnchecked(r)) return false;
    // An undo or redo replays the orphan's removal from the log, if there was one: a replayed
    // relation must not remove it again (undoing a join would delete the joined node).
    if (IsDependency(r.Descriptor().Type()) && t.Relations().Count() == 0 && t.GetGraph() && t.IsInteractive()) {
        // An orphaned dependent leaves the graph, joined to the step that orphaned it.
        Graph& g = *t.GetGraph();
        // Keeps the node alive until the operation is completed, even if the graph held the last
        // owning pointer.
        NodePtr hold = t.shared_from_this();
        OperationScope operation(&g, "Removing the orphan node", true);
        if (t.IsPrototype()) g.Prototypes().Remove(t);
        else g.Nodes().Remove(t);
        operation.Complete();
    }
    return true;
}

bool RelationCollection::Remove(const Relation& relation) { return RemoveRelation(relation); }

// Adding an equal relation again does nothing. Otherwise the first conflicting relation in list
// order is removed before the new one goes in.
void RelationCollection::Add(const Relation& relation) {
    const Relation r = relation;
    CheckEnd(r);
    const bool sourceSide = &r.Source() == &owner_;
    const RelationDescriptor& d = r.Descriptor();
    // These two match on the owner's end and the descriptor and ignore the other end, which is
    // what makes a relation to a different partner a conflict.
    auto sameAsSource = [&](const Relation& x) { return x.Descriptor() == d && &x.Source() == &owner_; };
    auto sameAsTarget = [&](const Relation& x) { return x.Descriptor() == d && &x.Target() == &owner_; };
    auto equal = [&](const Relation& x) { return x == r; };
    // The relation may already stand further down the list than the first conflict (a target
    // given a second source through the source's side): adding it again would duplicate it.
    const Relation* conflict = nullptr;
    for (const Relation& x : list_) {
        if (x == r) return;
        if (conflict) continue;
        bool hit = false;
        // Take OneToMany with A to B present. Adding C to B through B finds B already a target, so
        // A to B is replaced; adding A to C through A keeps both. Equal relations have returned
        // above, so the arms using equal yield no conflict.
        switch (d.Cardinality()) {
            case RelationDescriptor::Case::OneToOne: hit = sourceSide ? sameAsSource(x) : sameAsTarget(x); break;
            case RelationDescriptor::Case::OneToMany: hit = sourceSide ? equal(x) : sameAsTarget(x); break;
            case RelationDescriptor::Case::ManyToOne: hit = sourceSide ? sameAsSource(x) : equal(x); break;
            case RelationDescriptor::Case::ManyToMany: hit = equal(x); break;
        }
        if (hit) conflict = &x;
    }
    if (!conflict) return AddActivated(r);
    // The conflict pointer aims into list_, which the removal below erases from, hence the copy.
    const Relation replaced = *conflict;
    // The bracket stays on the graph it was opened on, also when the owner leaves it.
    OperationScope operation(owner_, ToString(RelationMessage::ReplaceRelation));
    // Removing first can orphan the owner: if B loses its only Composition, from A, it may leave
    // the graph, and the next call then brings it back into the graph of its new source C.
    RemoveRelation(replaced);
    AddActivated(r);
    operation.Complete();
}

// Takes the front until none is left instead of iterating, since each removal shifts the list and
// handlers may alter it. A self relation loses both copies in one pass.
void RelationCollection::Clear() {
    OperationScope operation(owner_, ToString(RelationMessage::ClearRelations));
    while (!list_.empty()) Remove(list_.front());
    operation.Complete();
}

bool RelationCollection::Contains(const Relation& relation) const { return IndexOf(relation) >= 0; }

void RelationCollection::CopyTo(std::span<Relation> array, std::size_t index) const {
    // Subtracting after the first test avoids the overflow that index plus size could have.
    // Nothing is written unless everything fits, and index may equal the array size when the list
    // is empty.
    if (index > array.size() || array.size() - index < list_.size())
        throw std::out_of_range("The destination array is too small.");
    for (const Relation& r : list_) array[index++] = r;
}

bool RelationCollection::ContainsSource(const RelationDescriptor& descriptor, const Node& source) const {
    for (const Relation& r : list_)
        if (&r.Target() == &owner_ && &r.Source() == &source && r.Descriptor() == descriptor) return true;
    return false;
}

// Asks whether the owner is the source of such a relation to whatever target; the overload below
// also fixes the target.
bool RelationCollection::ContainsTarget(const RelationDescriptor& descriptor) const {
    for (const Relation& r : list_)
        if (&r.Source() == &owner_ && r.Descriptor() == descriptor) return true;
    return false;
}

bool RelationCollection::ContainsTarget(const RelationDescriptor& descriptor, const Node& target) const {
    for (const Relation& r : list_)
        if (&r.Source() == &owner_ && &r.Target() == &target && r.Descriptor() == descriptor) return true;
    return false;
}

// Gives the first match in list order, or null; the pointer doesn't own the node.
Node* RelationCollection::FindSource(const RelationDescriptor& descriptor) const {
    for (const Relation& r : list_)
        if (&r.Target() == &owner_ && r.Descriptor() == descriptor) return &r.Source();
    return nullptr;
}

Node* RelationCollection::FindTarget(const RelationDescriptor& descriptor) const {
    for (const Relation& r : list_)
        if (&r.Source() == &owner_ && r.Descriptor() == descriptor) return &r.Target();
    return nullptr;
}

namespace {

// Evaluated one match at a time from the list as it is when enumerated.
Utils::LazySequence<Node*> Ends(const RelationCollection& c, const RelationDescriptor& d, bool sources) {
    // The collection is captured by reference and must outlive the sequence, while the descriptor
    // is copied. Each enumeration starts again at 0.
    return Utils::LazySequence<Node*>([&c, d, sources]() {
        return [&c, d, sources, i = std::size_t{0}]() mutable -> std::optional<Node*> {
            while (i < c.Count()) {
                // The index moves on before the tests, so the next call resumes after a match. It
                // survives list growth, but removing entry 0 after it was returned shifts entry 1
                // into its place and skips it.
                const Relation& r = c[i++];
                if (r.Descriptor() != d) continue;
                // A self relation stands in the list twice, so its node is returned twice.
                if (sources && &r.Target() == &c.Owner()) return &r.Source();
                if (!sources && &r.Source() == &c.Owner()) return &r.Target();
            }
            return std::nullopt;
        };
    });
}

}  // namespace

Utils::LazySequence<Node*> RelationCollection::GetSources(const RelationDescriptor& descriptor) const {
    return Ends(*this, descriptor, true);
}

Utils::LazySequence<Node*> RelationCollection::GetTargets(const RelationDescriptor& descriptor) const {
    return Ends(*this, descriptor, false);
}

// Needs a matching EndOperation from the caller; Add and Clear use an OperationScope instead.
void RelationCollection::BeginOperation(RelationMessage message) { owner_.BeginOperation(ToString(message)); }

void RelationCollection::EndOperation() { owner_.EndOperation(); }

}  // namespace Tarnwell::Diagrams::Graphs
