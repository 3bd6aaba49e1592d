/*
 * Gives each whole-model argument, variable and space a part that it owns by value, and reaches
 * both sides through the projected interface: Principal() answers with the object itself,
 * Partial() with the address of its part. Hooks come in pairs, an "-ing" one and an "-ed" one, for
 * inclusion, exclusion and a copy joining or leaving. The space and system classes also override
 * the hooks for their members, once for single ones and once for ranges. The domain class adds
 * only inherited constructors.
 */
#pragma once
#include "model/variables/collections/CopyTable.h"
#include "model/variables/facets/Projected.h"

// The principal line: the whole model's arguments, variables, spaces, domains and system. Each
// principal is its own principal, lists its copies in the sub-model domains and is always
// included: including or excluding anything of it is an invalid operation.
namespace Tarnwell::Names::Variables {

// Neither Principal() nor Partial() can return null here, and both pointers stay valid exactly as
// long as the argument does.
class PrincipalArgument : public ProjectedArgument {
public:
    explicit PrincipalArgument(Variable& variable);
    VariableArgument* Principal() override { return this; }
    ArgumentPart* Partial() override { return &part_; }

    void OnCompleteChanged() override;
    void OnIncluding() override;
    void OnIncluded() override;
    void OnExcluding() override;
    void OnExcluded() override;
    // The domain is passed beside the copy when adding starts and when removal has ended; the two
    // hooks in between get the copy alone.
    virtual void OnPartialAdding(VariableDomain& domain, VariableArgument& copy);
    virtual void OnPartialAdded(VariableArgument& copy);
    virtual void OnPartialRemoving(VariableArgument& copy);
    virtual void OnPartialRemoved(VariableDomain& domain, VariableArgument& copy);

private:
    // Built after the ProjectedArgument base and destroyed before it, so the base's constructor
    // and destructor must not rely on it.
    ArgumentPart part_;
};

class PrincipalVariable : public ProjectedVariable {
public:
    PrincipalVariable(VariableSpace& space, INamed& item);
    Variable* Principal() override { return this; }
    VariablePart* Partial() override { return &part_; }

    void OnCompleteChanged() override;
    void OnIncluding() override;
    void OnIncluded() override;
    void OnExcluding() override;
    void OnExcluded() override;
    virtual void OnPartialAdding(VariableDomain& domain, Variable& copy);
    virtual void OnPartialAdded(Variable& copy);
    virtual void OnPartialRemoving(Variable& copy);
    virtual void OnPartialRemoved(VariableDomain& domain, Variable& copy);

private:
    // As a direct member it cannot be shared or replaced: a pointer from Partial() must not
    // outlive the variable.
    VariablePart part_;
};

class PrincipalSpace : public ProjectedSpace {
public:
    PrincipalSpace(VariableGraph& graph, INameSpace& item);
    VariableSpace* Principal() override { return this; }
    VariableSpacePart* Partial() override { return &part_; }

    void OnCompleteChanged() override;
    void OnIncluding() override;
    void OnIncluded() override;
    void OnExcluding() override;
    void OnExcluded() override;
    void OnVariableIncluding(Variable& v) override;
    void OnVariableIncluded(Variable& v) override;
    void OnVariableExcluding(Variable& v) override;
    void OnVariableExcluded(Variable& v) override;
    // Ranges have their own four hooks beside the single ones, so a change to how one form is
    // handled needs checking against the other.
    void OnVariableRangeIncluding(VariableRange r) override;
    void OnVariableRangeIncluded(VariableRange r) override;
    void OnVariableRangeExcluding(VariableRange r) override;
    void OnVariableRangeExcluded(VariableRange r) override;
    virtual void OnPartialAdding(VariableDomain& domain, VariableSpace& copy);
    virtual void OnPartialAdded(VariableSpace& copy);
    virtual void OnPartialRemoving(VariableSpace& copy);
    virtual void OnPartialRemoved(VariableDomain& domain, VariableSpace& copy);

private:
    VariableSpacePart part_;
};

class PrincipalDomain : public ProjectedDomain {
public:
    using ProjectedDomain::ProjectedDomain;
};

// Spaces reach the system through these hooks, singly or as a range, just as variables reach
// PrincipalSpace.
class PrincipalSystem : public ProjectedSystem {
public:
    using ProjectedSystem::ProjectedSystem;
    void OnSpaceIncluding(VariableSpace& s) override;
    void OnSpaceIncluded(VariableSpace& s) override;
    void OnSpaceExcluding(VariableSpace& s) override;
    void OnSpaceExcluded(VariableSpace& s) override;
    void OnSpaceRangeIncluding(VariableSpaceRange r) override;
    void OnSpaceRangeIncluded(VariableSpaceRange r) override;
    void OnSpaceRangeExcluding(VariableSpaceRange r) override;
    void OnSpaceRangeExcluded(VariableSpaceRange r) override;
};

}  // namespace Tarnwell::Names::Variables
