#pragma once
#include "model/variables/graph/Variable.h"

namespace Tarnwell::Names::Variables {

// Stands for a name that an equation references and no variable has. It lives in the input
// collection of the variable that references it and is never added to a space: every member
// that only a real variable has is a not-supported error.
class PhantomVariable : public Variable {
public:
    explicit PhantomVariable(NamePathPtr path) : Variable(nullptr, nullptr), path_(std::move(path)) {}

    const NamePathPtr& Name() const override { return path_; }
    bool IsResolved() const override { return false; }
    bool IsDefined() const override { return false; }
    bool IsConnected() const override { return false; }
    Variable* Principal() override;
    VariablePart* Partial() override;
    VariableProjector* Projector() override;
    void OnActivated() override;
    void OnDeactivated() override;
    std::unique_ptr<VariableArgument> CreateArgument() override;

private:
    NamePathPtr path_;
};

}  // namespace Tarnwell::Names::Variables
