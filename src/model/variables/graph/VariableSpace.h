#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "model/names/INamed.h"
#include "model/names/NamePath.h"
#include "model/variables/graph/OwnedSet.h"
#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

class Variable;
class VariableArgument;
class VariableGraph;
class VariableSystem;
class VariableInteg;
class VariableSpaceProjector;
class VariableSpacePart;
template <class T>
class KeyedCollection;
using VariableArgumentInteg = KeyedCollection<VariableArgument>;

// What a named item of a space becomes: a nested space (of the graph) or a variable.
using SpaceItem = std::variant<std::monostate, VariableSpace*, Variable*>;
using NewSpaceItem = std::variant<std::unique_ptr<VariableSpace>, std::unique_ptr<Variable>>;
struct SpaceItems {
    std::vector<VariableSpace*> Spaces;
    std::vector<Variable*> Members;
};
struct NewSpaceItems {
    std::vector<std::unique_ptr<VariableSpace>> Spaces;
    std::vector<std::unique_ptr<Variable>> Members;
};

// The variables of one name space of the project (a diagram, or the project itself). A space
// owns its variables; its graph owns the space. Made with New (two phases).
class VariableSpace : public ElementEventSource {
public:
    VariableSpace(VariableGraph& graph, INameSpace& item);
    VariableSpace(const VariableSpace&) = delete;
    VariableSpace& operator=(const VariableSpace&) = delete;
    virtual ~VariableSpace();
    // Second phase of construction: makes the collections through the factories.
    virtual void Construct();
    bool IsConstructed() const { return variables_ != nullptr; }

    VariableGraph& Graph() const { return *graph_; }
    VariableSystem& System() const;
    INameSpace& Named() const { return *item_; }
    VariableInteg& Variables() const;
    VariableArgumentInteg& Arguments() const;
    virtual std::unique_ptr<VariableInteg> CreateVariables();
    virtual std::unique_ptr<VariableArgumentInteg> CreateArguments();

    virtual VariableSpace* Principal() = 0;
    virtual VariableSpacePart* Partial() = 0;
    virtual VariableSpaceProjector* Projector() = 0;
    virtual bool IsResolved() const = 0;
    virtual bool IsDefined() const = 0;
    virtual const NamePathPtr& Name() const = 0;

    std::int64_t ReferenceCount() const { return references_; }
    bool IsReferenced() const { return references_ != 0; }
    std::int32_t IncompleteCount() const { return incomplete_; }
    bool IsComplete() const { return incomplete_ == 0; }
    std::int64_t GenerationCount() const { return generation_; }
    bool IsDegenerated() const { return generation_ == 0; }
    bool IsActive() const { return active_; }
    bool IsRegistered() const { return registered_; }
    bool IsIncluded() const { return included_; }
    bool IsAllocated() const { return allocated_; }
    void SetActive(bool v) { active_ = v; }
    void SetRegistered(bool v) { registered_ = v; }
    void SetIncluded(bool v) { included_ = v; }
    void SetAllocated(bool v) { allocated_ = v; }

    void IncReference();
    void DecReference();
    void UnsetComplete();
    void SetComplete();
    void IncGeneration() { IncGeneration(1); }
    void IncGeneration(std::int64_t count);
    void DecGeneration() { DecGeneration(1); }
    void DecGeneration(std::int64_t count);

    // A nested name space becomes a space of the graph, any other item a variable of this space.
    NewSpaceItem CreateItem(INamed& item);
    SpaceItem GetItem(INamed& item) const;
    SpaceItem AllocateItem(INamed& item);
    NewSpaceItems CreateItemRange(std::span<INamed* const> items);
    SpaceItems GetItemRange(std::span<INamed* const> items) const;
    SpaceItems AllocateItemRange(std::span<INamed* const> items);
    Variable& AddVariable(std::unique_ptr<Variable> variable);
    std::vector<Variable*> AddVariableRange(std::vector<std::unique_ptr<Variable>> variables);
    void RemoveVariable(Variable& variable);
    void RemoveVariableRange(VariableRange variables);
    // Clears the allocated flags and removes the variables that nothing references.
    void DeallocateVariableRange(VariableRange variables);
    std::string ToString() const { return NamePath::ToString(Name()); }

    virtual void OnActivating();
    virtual void OnDeactivating();
    virtual void OnIncluding();
    virtual void OnExcluding();
    virtual void OnActivated();
    virtual void OnDeactivated();
    virtual void OnIncluded();
    virtual void OnExcluded();
    virtual void OnResolvedChanged();
    virtual void OnDefinedChanged();
    virtual void OnReferencedChanged();
    virtual void OnCompleteChanged();
    virtual void OnDegeneratedChanged();
    virtual void OnNameChanged();
    virtual void OnVariableResolvedChanged(Variable& v);
    virtual void OnVariableDefinedChanged(Variable& v);
    virtual void OnVariableConnectedChanged(Variable& v);
    virtual void OnVariableReferencedChanged(Variable& v);
    virtual void OnVariableCompleteChanged(Variable& v);
    virtual void OnVariableRenamed(Variable& v);
    virtual void OnVariableArgumentChanged(Variable& v);
    virtual void OnVariableAdding(Variable& v);
    virtual void OnVariableAdded(Variable& v);
    virtual void OnVariableRemoving(Variable& v);
    virtual void OnVariableRemoved(Variable& v);
    virtual void OnVariableRangeAdding(VariableRange r);
    virtual void OnVariableRangeAdded(VariableRange r);
    virtual void OnVariableRangeRemoving(VariableRange r);
    virtual void OnVariableRangeRemoved(VariableRange r);
    virtual void OnVariableIncluding(Variable& v);
    virtual void OnVariableIncluded(Variable& v);
    virtual void OnVariableExcluding(Variable& v);
    virtual void OnVariableExcluded(Variable& v);
    virtual void OnVariableRangeIncluding(VariableRange r);
    virtual void OnVariableRangeIncluded(VariableRange r);
    virtual void OnVariableRangeExcluding(VariableRange r);
    virtual void OnVariableRangeExcluded(VariableRange r);
    virtual void OnArgumentCompleteChanged(VariableArgument& a);
    virtual void OnArgumentRenamed(VariableArgument& a);
    virtual void OnArgumentAdding(VariableArgument& a);
    virtual void OnArgumentAdded(VariableArgument& a);
    virtual void OnArgumentRemoving(VariableArgument& a);
    virtual void OnArgumentRemoved(VariableArgument& a);
    virtual void OnArgumentIncluding(VariableArgument& a);
    virtual void OnArgumentIncluded(VariableArgument& a);
    virtual void OnArgumentExcluding(VariableArgument& a);
    virtual void OnArgumentExcluded(VariableArgument& a);
    virtual std::unique_ptr<Variable> CreateVariable(INamed& item) = 0;

private:
    VariableGraph* graph_;
    INameSpace* item_;
    std::unique_ptr<VariableInteg> variables_;
    std::unique_ptr<VariableArgumentInteg> arguments_;
    OwnedSet<Variable> owned_;
    std::int64_t references_ = 0;
    std::int64_t generation_ = 0;
    std::int32_t incomplete_ = 1;
    bool active_ = false;
    bool registered_ = false;
    bool included_ = false;
    bool allocated_ = false;
};

}  // namespace Tarnwell::Names::Variables
