#pragma once
#include <cstdint>
#include <string>

#include "model/names/NamePath.h"
#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

class Variable;
class VariableSystem;
class VariableArgumentProjector;
template <class T>
class CopyTable;
using ArgumentPart = CopyTable<VariableArgument>;

// The argument of a variable that is a function of one argument. It is owned by its variable
// and named after it. Hooks are public because the elements of a graph call each other's; code
// outside the variable layer only subscribes to events.
class VariableArgument : public ElementEventSource {
public:
    explicit VariableArgument(Variable& variable);
    VariableArgument(const VariableArgument&) = delete;
    VariableArgument& operator=(const VariableArgument&) = delete;
    virtual ~VariableArgument();

    Variable& GetVariable() const { return *variable_; }
    VariableSystem* System() const;
    // The variable's name, given by the variable.
    const NamePathPtr& Name() const { return name_; }
    void SetName(NamePathPtr name) { name_ = std::move(name); }

    virtual VariableArgument* Principal() = 0;
    virtual ArgumentPart* Partial() = 0;
    virtual VariableArgumentProjector* Projector() = 0;

    std::int32_t IncompleteCount() const { return incomplete_; }
    bool IsComplete() const { return incomplete_ == 0; }
    bool IsActive() const { return active_; }
    bool IsRegistered() const { return registered_; }
    bool IsIncluded() const { return included_; }
    void SetActive(bool v) { active_ = v; }
    void SetRegistered(bool v) { registered_ = v; }
    void SetIncluded(bool v) { included_ = v; }

    void UnsetComplete();
    void SetComplete();
    std::string ToString() const { return NamePath::ToString(name_); }

    virtual void OnActivating();
    virtual void OnDeactivating();
    virtual void OnIncluding();
    virtual void OnExcluding();
    virtual void OnActivated();
    virtual void OnDeactivated();
    virtual void OnIncluded();
    virtual void OnExcluded();
    virtual void OnNameChanged();
    virtual void OnCompleteChanged();

private:
    Variable* variable_;
    NamePathPtr name_;
    std::int32_t incomplete_ = 1;
    bool active_ = false;
    bool registered_ = false;
    bool included_ = false;
};

}  // namespace Tarnwell::Names::Variables
