#pragma once
#include <memory>
#include <vector>

#include "model/variables/whole/Computable.h"

// The concrete whole model: it mirrors the project's name tree (a name space becomes a space,
// any other name a variable) and follows its sub-models.
namespace Tarnwell::Names::Variables {

class ResultantArgument : public ComputableArgument {
public:
    using ComputableArgument::ComputableArgument;
};

class ResultantVariable : public ComputableVariable {
public:
    using ComputableVariable::ComputableVariable;
    std::unique_ptr<VariableArgument> CreateArgument() override;
};

class ResultantSpace : public ComputableSpace {
public:
    using ComputableSpace::ComputableSpace;
    ~ResultantSpace() override;
    std::unique_ptr<Variable> CreateVariable(INamed& item) override;

    // Subscribes to the name space's names and mirrors those already there.
    void OnActivating() override;
    // Unsubscribes and removes every space and variable of its names.
    void OnDeactivating() override;

    void SubActivate(INamed& item);
    void SubActivateRange(std::span<INamed* const> items);
    void SubDeactivate(INamed& item);
    void SubDeactivateRange(std::span<INamed* const> items);
    void SubRename(INamed& item);

private:
    void Subscribe();
    void Unsubscribe();
    std::vector<std::function<void()>> unsubscribe_;
};

class ResultantSystem : public ComputableSystem {
public:
    explicit ResultantSystem(INameSystem& item);
    ~ResultantSystem() override;
    std::unique_ptr<VariableSpace> CreateSpace(INameSpace& item) override;
    std::unique_ptr<VariableDomain> CreateDomain(INameDomain& item) override;

    VariableSpace* RootSpace() const { return root_; }

    // Makes the project's own space and follows the sub-models and the project's name.
    void OnActivating() override;
    void OnDeactivating() override;
    void ActivateSubdomains();
    void DeactivateSubdomains();
    void DeactivateSubnames();

private:
    void SubdomainsAdded(std::span<INamed* const> items);
    void SubdomainsRemoved(std::span<INamed* const> items);
    VariableSpace* root_ = nullptr;
    std::vector<std::function<void()>> subdomains_;
    std::function<void()> renamed_;
};

}  // namespace Tarnwell::Names::Variables
