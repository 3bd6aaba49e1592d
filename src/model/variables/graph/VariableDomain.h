#pragma once
#include "model/names/NamePartition.h"
#include "model/variables/graph/VariableGraph.h"

namespace Tarnwell::Names::Variables {

// The variables of one sub-model: copies of the whole model's spaces, variables and
// arguments that the sub-model holds. Owned by the system.
class VariableDomain : public VariableGraph {
public:
    VariableDomain(VariableSystem& system, INameDomain& item);
    INameDomain& NameDomain() const { return *domain_; }

    // Each forwards the change to the system while the domain is registered there.
    void OnDefinedChanged() override;
    void OnResolvedChanged() override;
    void OnReferencedChanged() override;
    void OnCompleteChanged() override;
    void OnDegeneratedChanged() override;

private:
    INameDomain* domain_;
};

// The key under which a computation domain gives its variable domain.
class VariableDomainTag {
public:
    static const VariableDomainTag VariableDomain;
    const std::string& ToString() const { return name_; }

private:
    explicit VariableDomainTag(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace Tarnwell::Names::Variables
