#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "model/names/INamed.h"
#include "model/variables/graph/OwnedSet.h"
#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

class Variable;
class VariableArgument;
class VariableSpace;
class VariableSystem;
class VariableInteg;
class VariableSystemProjector;
template <class T>
class KeyedCollection;
using VariableSpaceInteg = KeyedCollection<VariableSpace>;
using VariableArgumentInteg = KeyedCollection<VariableArgument>;

// The common base of the variable system (the whole model) and of a domain (a sub-model): it
// owns its spaces and keeps every space, variable and argument of it in keyed collections.
// Made with New (two phases).
class VariableGraph : public ElementEventSource {
public:
    VariableGraph(const VariableGraph&) = delete;
    VariableGraph& operator=(const VariableGraph&) = delete;
    virtual ~VariableGraph();
    virtual void Construct();
    bool IsConstructed() const { return variables_ != nullptr; }

    VariableSystem& System() const { return *system_; }
    INamed& Named() const { return *item_; }
    VariableSpaceInteg& Spaces() const;
    VariableInteg& Variables() const;
    VariableArgumentInteg& Arguments() const;
    virtual std::unique_ptr<VariableSpaceInteg> CreateSpaces();
    virtual std::unique_ptr<VariableInteg> CreateVariables();
    virtual std::unique_ptr<VariableArgumentInteg> CreateArguments();

    virtual VariableSystemProjector* Projector() = 0;
    virtual bool IsDefined() const = 0;
    virtual bool IsResolved() const = 0;

    std::int64_t ReferenceCount() const { return references_; }
    bool IsReferenced() const { return references_ != 0; }
    std::int32_t IncompleteCount() const { return incomplete_; }
    bool IsComplete() const { return incomplete_ == 0; }
    std::int64_t GenerationCount() const { return generation_; }
    bool IsDegenerated() const { return generation_ == 0; }
    bool IsActive() const { return active_; }
    bool IsRegistered() const { return registered_; }
    void SetActive(bool v) { active_ = v; }
    void SetRegistered(bool v) { registered_ = v; }

    void IncReference();
    void DecReference();
    void UnsetComplete();
    void SetComplete();
    void IncGeneration() { IncGeneration(1); }
    void IncGeneration(std::int64_t count);
    void DecGeneration() { DecGeneration(1); }
    void DecGeneration(std::int64_t count);

    VariableSpace& AllocateSpace(INameSpace& item);
    VariableSpace& AddSpace(std::unique_ptr<VariableSpace> space);
    std::vector<VariableSpace*> AddSpaceRange(std::vector<std::unique_ptr<VariableSpace>> spaces);
    void RemoveSpace(VariableSpace& space);
    void RemoveSpaceRange(VariableSpaceRange spaces);
    // Clears the allocated flags and removes the spaces that nothing references.
    void DeallocateSpaceRange(VariableSpaceRange spaces);

    virtual void OnActivating();
    virtual void OnDeactivating();
    virtual void OnActivated();
    virtual void OnDeactivated();
    virtual void OnDefinedChanged();
    virtual void OnResolvedChanged();
    virtual void OnReferencedChanged();
    virtual void OnCompleteChanged();
    virtual void OnDegeneratedChanged();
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
    virtual void OnSpaceResolvedChanged(VariableSpace& s);
    virtual void OnSpaceDefinedChanged(VariableSpace& s);
    virtual void OnSpaceReferencedChanged(VariableSpace& s);
    virtual void OnSpaceCompleteChanged(VariableSpace& s);
    virtual void OnSpaceDegeneratedChanged(VariableSpace& s);
    virtual void OnSpaceRenamed(VariableSpace& s);
    virtual void OnSpaceAdding(VariableSpace& s);
    virtual void OnSpaceAdded(VariableSpace& s);
    virtual void OnSpaceRemoving(VariableSpace& s);
    virtual void OnSpaceRemoved(VariableSpace& s);
    virtual void OnSpaceRangeAdding(VariableSpaceRange r);
    virtual void OnSpaceRangeAdded(VariableSpaceRange r);
    virtual void OnSpaceRangeRemoving(VariableSpaceRange r);
    virtual void OnSpaceRangeRemoved(VariableSpaceRange r);
    virtual void OnSpaceIncluding(VariableSpace& s);
    virtual void OnSpaceIncluded(VariableSpace& s);
    virtual void OnSpaceExcluding(VariableSpace& s);
    virtual void OnSpaceExcluded(VariableSpace& s);
    virtual void OnSpaceRangeIncluding(VariableSpaceRange r);
    virtual void OnSpaceRangeIncluded(VariableSpaceRange r);
    virtual void OnSpaceRangeExcluding(VariableSpaceRange r);
    virtual void OnSpaceRangeExcluded(VariableSpaceRange r);
    virtual std::unique_ptr<VariableSpace> CreateSpace(INameSpace& item) = 0;

protected:
    // system: the owning system, or null when this graph is the system itself.
    VariableGraph(VariableSystem* system, INamed& item);
    // The system sets itself once its own construction has begun.
    void SetSystem(VariableSystem* system) { system_ = system; }

private:
    VariableSystem* system_;
    INamed* item_;
    std::unique_ptr<VariableSpaceInteg> spaces_;
    std::unique_ptr<VariableInteg> variables_;
    std::unique_ptr<VariableArgumentInteg> arguments_;
    OwnedSet<VariableSpace> owned_;
    std::int64_t references_ = 0;
    std::int64_t generation_ = 0;
    std::int32_t incomplete_ = 0;
    bool active_ = false;
    bool registered_ = false;
};

}  // namespace Tarnwell::Names::Variables
