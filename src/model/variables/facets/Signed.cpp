/*
 * Computes the name paths of variables and spaces from their parents' stored paths and pushes a
 * rename down the tree. The system's rename hooks start PropagateName, which renames an element
 * and its copies; for a space it then walks the names below it. Because a child reads the stored
 * path of its parent, a parent has to be renamed before its children.
 */
#include "model/variables/facets/Signed.h"

#include <vector>

#include "model/variables/collections/CopyTable.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"

namespace Tarnwell::Names::Variables {

SignedVariable::SignedVariable(VariableSpace* space, INamed* item)
    : GeneratedVariable(space, item), name_(CalculateName()) {}

NamePathPtr SignedVariable::CalculateName() const {
    // A variable without a space or an item has no path.
    if (!Space() || !Named()) return nullptr;
    return NamePath::FromParent(Space()->Name(), Named()->GetName());
}

bool SignedVariable::SetName(NamePathPtr name) {
    // An equal path raises no event, so recomputing a name that did not change is silent.
    if (NamePath::Equals(name_, name)) return false;
    name_ = std::move(name);
    OnNameChanged();
    return true;
}

void SignedVariable::PropagateName() {
    ChangeScope scope(System());
    SetName(CalculateName());
    VariablePart* part = Partial();
    if (!part) return;
    // A snapshot, because the NameChanged handlers run inside the loop and the part's own list
    // could change under it.
    const std::vector<Variable*> copies(part->Copies().begin(), part->Copies().end());
    for (Variable* c : copies) {
        auto* copy = dynamic_cast<SignedVariable*>(c);
        if (!copy) continue;
        copy->SetName(copy->CalculateName());
        if (copy->Space()) copy->Space()->OnVariableRenamed(*copy);
    }
}

SignedSpace::SignedSpace(VariableGraph& graph, INameSpace& item) : GeneratedSpace(graph, item), name_(CalculateName()) {}

NamePathPtr SignedSpace::CalculateName() const {
    const INamed* root = &Graph().System().NameSystem();
    const INamed* item = &Named();
    if (item == root) return nullptr;
    INameSpace* holder = item->NameSpace();
    NamePathPtr parent;
    // An item directly under the project keeps a null parent, so its path is its name alone. With
    // B under the project and C in B, B gets the path B, and C gets B followed by C.
    if (holder && static_cast<const INamed*>(holder) != root) {
        // Uses the holder's stored path if this graph has a space for it; otherwise the path is
        // built from the names up to the root.
        VariableSpace* holding = Graph().Spaces().Item(holder);
        parent = holding ? holding->Name() : NamePath::FromNamed(holder, root);
    }
    return NamePath::FromParent(parent, item->GetName());
}

bool SignedSpace::SetName(NamePathPtr name) {
    if (NamePath::Equals(name_, name)) return false;
    name_ = std::move(name);
    OnNameChanged();
    return true;
}

void SignedSpace::RenameWithCopies() {
    SetName(CalculateName());
    VariableSpacePart* part = Partial();
    if (!part) return;
    const std::vector<VariableSpace*> copies(part->Copies().begin(), part->Copies().end());
    for (VariableSpace* c : copies) {
        auto* copy = dynamic_cast<SignedSpace*>(c);
        if (!copy) continue;
        copy->SetName(copy->CalculateName());
        copy->Graph().OnSpaceRenamed(*copy);
    }
}

// Parents come before children: for space A holding space B with variable x, the order is A, B, x.
// Names with no space or variable in this graph are skipped.
void SignedSpace::PropagateName() {
    ChangeScope scope(System());
    // The walk keeps its own stack: name trees are as deep as users make them.
    struct Frame {
        SignedSpace* space;
        std::vector<INamed*> names;
        std::size_t next;
    };
    std::vector<Frame> stack;
    auto enter = [&stack](SignedSpace& s) {
        s.RenameWithCopies();
        stack.push_back(Frame{&s, s.Named().Subnames().ToVector(), 0});
    };
    enter(*this);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.names.size()) {
            stack.pop_back();
            continue;
        }
        // The space and the name are read, and next is advanced, before enter is called: its
        // push_back may reallocate the stack and leave top dangling.
        SignedSpace* space = top.space;
        INamed* name = top.names[top.next++];
        if (auto* ns = dynamic_cast<INameSpace*>(name)) {
            if (auto* nested = dynamic_cast<SignedSpace*>(space->Graph().Spaces().Item(ns))) enter(*nested);
        } else if (auto* v = dynamic_cast<SignedVariable*>(space->Variables().Item(name))) {
            v->PropagateName();
        }
    }
}

void SignedSystem::OnVariableRenamed(Variable& v) {
    GeneratedSystem::OnVariableRenamed(v);
    if (auto* s = dynamic_cast<SignedVariable*>(&v)) s->PropagateName();
}

void SignedSystem::OnSpaceRenamed(VariableSpace& s) {
    GeneratedSystem::OnSpaceRenamed(s);
    if (auto* signedSpace = dynamic_cast<SignedSpace*>(&s)) signedSpace->PropagateName();
}

}  // namespace Tarnwell::Names::Variables
