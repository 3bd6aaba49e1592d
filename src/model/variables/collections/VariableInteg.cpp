/*
 * Files variables in the contexts of their named items rather than in a container of its own, so a
 * lookup asks the item and enumeration has to walk the name tree. Insert and Erase keep the count,
 * the version and, for a graph's collection, the registered flag in step with those contexts. The
 * enumerator replaces recursion with a stack of frames and compares versions at every move.
 */
#include "model/variables/collections/VariableInteg.h"

#include <any>
#include <atomic>
#include <stdexcept>

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

namespace {
// Context keys are never reused, so an entry left in a name item by a destroyed system can
// never be taken for a live one.
const void* NewKey() {
    static std::atomic<std::uintptr_t> next{1};
    return reinterpret_cast<const void*>(next.fetch_add(1, std::memory_order_relaxed));
}
}  // namespace

VariableInteg::VariableInteg(VariableGraph& graph)
    : graph_(&graph), root_(&graph.System().NameSystem()), descends_(true), key_(NewKey()) {}

VariableInteg::VariableInteg(VariableGraph& graph, INameSpace& item)
    : graph_(&graph), root_(&item), descends_(false), key_(NewKey()) {}

Variable* VariableInteg::Item(const INamed* item) const {
    if (!item) return nullptr;
    const std::any* value = const_cast<INamed*>(item)->Context().Find(key_);
    if (!value) return nullptr;
    // The pointer form of any_cast gives null for a value of another type instead of throwing.
    Variable* const* v = std::any_cast<Variable*>(value);
    return v ? *v : nullptr;
}

void VariableInteg::Insert(Variable& v) {
    NameContext& context = v.Named()->Context();
    if (context.Contains(key_)) throw std::invalid_argument("An item with the same key has already been added.");
    context.Set(key_, std::any(&v));
    ++count_;
    ++version_;
    if (descends_) v.SetRegistered(true);
}

void VariableInteg::Erase(Variable& v) {
    // Only the variable actually filed here is removed, so a second Erase cannot lower the count
    // again.
    if (Item(v.Named()) != &v) return;
    v.Named()->Context().Remove(key_);
    --count_;
    ++version_;
    if (descends_) v.SetRegistered(false);
}

void VariableInteg::CallVariableAdding(Variable& v) {
    Raise(MemberEvent::Adding, v);
    Insert(v);
}

void VariableInteg::CallVariableRemoved(Variable& v) {
    Erase(v);
    Raise(MemberEvent::Removed, v);
}

void VariableInteg::CallVariableRangeAdding(VariableRange range) {
    Raise(MemberRangeEvent::RangeAdding, range);
    for (Variable* v : range) Insert(*v);
}

void VariableInteg::CallVariableRangeRemoved(VariableRange range) {
    for (Variable* v : range) Erase(*v);
    Raise(MemberRangeEvent::RangeRemoved, range);
}

void VariableInteg::CopyTo(std::span<Variable*> array, std::size_t start) const {
    // An empty collection returns without walking the name tree.
    if (count_ == 0) return;
    std::size_t i = start;
    ForEach([&](Variable& v) {
        if (i >= array.size()) throw std::out_of_range("Index was outside the bounds of the array.");
        array[i++] = &v;
    });
}

VariableInteg::Enumerator::Enumerator(const VariableInteg& owner) : owner_(&owner), version_(owner.version_) {
    if (!owner.descends_) {
        Push(dynamic_cast<INameSpace&>(*owner.root_));
    } else if (auto* root = dynamic_cast<INameSpace*>(owner.root_); root && owner.graph_->Spaces().Contains(root)) {
        Push(*root);
    }
}

// The frame holds its own list of subnames, so its position stays valid while deeper frames are
// walked.
void VariableInteg::Enumerator::Push(INameSpace& space) { stack_.push_back(Frame{space.Subnames().ToVector(), 0}); }

bool VariableInteg::Enumerator::MoveNext() {
    // A ForEach callback that adds or removes a variable of this collection makes the next move
    // fail here.
    Check(version_ == owner_->version_);
    current_ = nullptr;
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.next == top.names.size()) {
            stack_.pop_back();
            continue;
        }
        // The position advances before any descent, so the walk resumes with the next sibling once
        // the child frame is popped.
        INamed* name = top.names[top.next++];
        if (owner_->descends_) {
            if (auto* space = dynamic_cast<INameSpace*>(name); space && owner_->graph_->Spaces().Contains(space)) {
                Push(*space);  // invalidates top
                continue;
            }
        }
        if (Variable* v = owner_->Item(name)) {
            current_ = v;
            return true;
        }
    }
    return false;
}

}  // namespace Tarnwell::Names::Variables
