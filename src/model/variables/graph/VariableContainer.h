#pragma once
#include <cstdint>
#include <memory>

#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

class Variable;
class VariableArgument;
class VariableSystem;
class VariableInteg;
template <class T>
class KeyedCollection;
using VariableArgumentInteg = KeyedCollection<VariableArgument>;

// Moves a count by step and tells whether it went from zero to non-zero or back. A count
// never goes below zero: that would be an unbalanced caller (consistency check).
bool StepCount(std::int64_t& count, std::int64_t step);
bool StepCount(std::int32_t& count, std::int32_t step);

// What a space and a graph share: collections of their variables and arguments, the counts of
// references, incompleteness and generations, and the member hooks. A member hook passes the
// change to the container's own collection and to its parent (a space's graph): a change
// about to happen reaches the container first, one that has happened the parent first.
class VariableContainer : public ElementEventSource {
public:
    VariableContainer(const VariableContainer&) = delete;
    VariableContainer& operator=(const VariableContainer&) = delete;
    virtual ~VariableContainer();

    VariableSystem& System() const { return *system_; }
    bool IsConstructed() const { return variables_ != nullptr; }
    VariableInteg& Variables() const { return *variables_; }
    VariableArgumentInteg& Arguments() const { return *arguments_; }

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

    virtual void OnActivating();
    virtual void OnDeactivating();
    virtual void OnActivated();
    virtual void OnDeactivated();
    virtual void OnResolvedChanged();
    virtual void OnDefinedChanged();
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

protected:
    // system: null for the system itself, which sets it with SetSystem. parent: the graph of a
    // space, null for a graph. incomplete: the initial incompleteness.
    VariableContainer(VariableSystem* system, VariableContainer* parent, std::int32_t incomplete);
    void SetSystem(VariableSystem* system) { system_ = system; }
    void SetCollections(std::unique_ptr<VariableInteg> variables, std::unique_ptr<VariableArgumentInteg> arguments);

private:
    // The same hook of the parent, when there is one.
    template <class F>
    void Up(F&& f) {
        if (parent_) f(*parent_);
    }

    VariableSystem* system_;
    VariableContainer* parent_;
    std::unique_ptr<VariableInteg> variables_;
    std::unique_ptr<VariableArgumentInteg> arguments_;
    std::int64_t references_ = 0;
    std::int64_t generation_ = 0;
    std::int32_t incomplete_;
    bool active_ = false;
    bool registered_ = false;
};

}  // namespace Tarnwell::Names::Variables
