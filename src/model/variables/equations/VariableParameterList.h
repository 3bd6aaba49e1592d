#pragma once
#include <memory>

#include "model/variables/equations/VariableParameter.h"
#include "model/variables/parameters/ParameterSortedList.h"

namespace Tarnwell::Names::Variables {

// The parameters of one equation, sorted by name. A parameter listens to its unit exactly while
// it is in an active list.
class VariableParameterList : public Parameters::ParameterSortedList {
public:
    bool IsActive() const { return active_; }
    void Activate();
    void Deactivate();
    // Hooks for the diagram nodes' lists; nothing here.
    virtual void Validate() {}
    virtual void Invalidate() {}

protected:
    void OnParameterAdded(const Parameters::IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const Parameters::IParameterPtr& parameter, int index) override;
    virtual void OnParameterResolving(VariableParameter&) {}
    virtual void OnParameterResolved(VariableParameter&) {}

private:
    bool active_ = false;
};

}  // namespace Tarnwell::Names::Variables
