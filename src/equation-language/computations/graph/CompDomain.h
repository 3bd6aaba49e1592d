#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "CompBranch.h"
#include "CompGraph.h"
#include "equation-language/computations/units/SystemUnit.h"

namespace Tarnwell::Lang::Computations {

class CompSystem;
class CompSpace;

// A sub-graph of a system: the root domain (the main model) or one per sub-model, with its own
// units, branches and root space.
class CompDomain : public CompGraph {
public:
    CompDomain(CompSystem& system, CompDomain* parent);
    ~CompDomain() override;

    std::int64_t Number() const { return number_; }
    CompSystem& System() const { return *system_; }
    CompDomain* Parent() const { return parent_; }
    CompSpace& RootSpace() const { return *rootSpace_; }
    const DomainUnitList& Units() const override { return units_; }
    DomainUnitList& UnitList() { return units_; }
    DomainBranchSplitter& Branches() { return branches_; }
    const DomainBranchSplitter& Branches() const { return branches_; }

    // The root domain's text is empty; any other is its parent's text, a dot, "(domain-N)".
    virtual void ToStringBuilder(std::string& builder) const;
    std::string ToString() const;
    // The root space of the domain; a simple space by default.
    virtual std::unique_ptr<CompSpace> CreateSpace();

    // Branches enter and leave the list of their level (levels 1, 2 and 4 only).
    void BeforeBranchCreated(DomainBranch& b);
    void BeforeBranchRemoved(DomainBranch& b);

    void OnGraphResolvedChanged(CompGraph& g) override;
    void OnGraphDefinedChanged(CompGraph& g) override;
    void OnGraphModifiedChanged(CompGraph& g) override;

private:
    friend class CompSystem;
    DomainBranchList& ListOf(const DomainBranch& b);

    std::int64_t number_;
    CompSystem* system_;
    CompDomain* parent_;
    CompSpace* rootSpace_ = nullptr;
    DomainUnitList units_;
    DomainBranchSplitter branches_;
};

}  // namespace Tarnwell::Lang::Computations
