#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/names/INamed.h"
#include "model/names/NamePath.h"
#include "model/variables/graph/VariableArgument.h"
#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

class VariableSpace;
class VariableSystem;
class VariableProjector;
class VariablePart;

// One model variable: a named item of a diagram as the variable layer sees it. The variable
// holds its argument; its space holds the variable. Flags that the facets compute (resolved,
// defined, connected, the name) are virtual here.
class Variable : public ElementEventSource {
public:
    // space and item: the space that holds the variable and the model item it mirrors; both
    // null for a phantom.
    Variable(VariableSpace* space, INamed* item);
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    virtual ~Variable();

    VariableSpace* Space() const { return space_; }
    INamed* Named() const { return item_; }
    VariableArgument* Argument() const { return argument_.get(); }
    // The system whose changes this variable takes part in; null for a phantom.
    VariableSystem* System() const;

    virtual Variable* Principal() = 0;
    virtual VariablePart* Partial() = 0;
    virtual VariableProjector* Projector() = 0;
    virtual bool IsResolved() const = 0;
    virtual bool IsDefined() const = 0;
    virtual bool IsConnected() const = 0;
    virtual const NamePathPtr& Name() const = 0;

    std::int64_t ReferenceCount() const { return references_; }
    bool IsReferenced() const { return references_ != 0; }
    std::int32_t IncompleteCount() const { return incomplete_; }
    bool IsComplete() const { return incomplete_ == 0; }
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
    // Replaces the argument (null removes it); nothing when both are none.
    void SetArgument(std::unique_ptr<VariableArgument> argument);
    // Gives the variable a new argument while its unit has a function parameter, else none.
    void SetArgument();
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
    virtual void OnConnectedChanged();
    virtual void OnReferencedChanged();
    virtual void OnCompleteChanged();
    virtual void OnNameChanged();
    virtual void OnPeriodResolvedChanged(int index);
    virtual void OnPeriodDefinedChanged(int index);
    virtual void OnArgumentChanged();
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
    virtual std::unique_ptr<VariableArgument> CreateArgument() = 0;
    // Whether the variable's computation unit has a function parameter; the unit layer
    // answers it.
    virtual bool HasFunctionParameter() const { return false; }

private:
    VariableSpace* space_;
    INamed* item_;
    std::unique_ptr<VariableArgument> argument_;
    std::int64_t references_ = 0;
    std::int32_t incomplete_ = 1;
    bool active_ = false;
    bool registered_ = false;
    bool included_ = false;
    bool allocated_ = false;
};

}  // namespace Tarnwell::Names::Variables
