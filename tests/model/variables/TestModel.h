/*
 * Builds a small project with its variable system, so that tests can drive the projected classes
 * by hand. Principals belong to the system: each holds its own part, keeps the part's completeness
 * in step with its own, and serves as its own principal. Copies belong to a domain and reach their
 * principal through a plain pointer, entering its part on activation and leaving it on
 * deactivation. Model ties this together: names come first, then the system's spaces and
 * variables, then domains, whose copies CopyOf fetches.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TestTree.h"
#include "model/names/NameList.h"
#include "model/names/NamePartition.h"
#include "model/names/NameSet.h"
#include "model/names/NameStorage.h"
#include "model/variables/collections/CopyTable.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/facets/Projected.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Construction.h"

// Two small leaf classes per kind, standing in for the whole-model and sub-model classes that
// build on the projected facets: a principal that owns its copy table, and a copy filed in its
// principal's table while it is active.
namespace Tarnwell::Names::Variables::Testing {

using Names::Testing::TestItem;
using Names::Testing::TestSpace;

// The project: the root of the names, with its sub-models.
class TestProject : public TestItem, public INameSystem {
public:
    explicit TestProject(const std::string& name) : TestItem(name) {}
    INameCollection& Subnames() override { return subnames_; }
    INameCollection& Subdomains() override { return subdomains_; }
    // The parent is set before the name enters the collection, and Remove undoes the two steps in
    // reverse, so a listed name has the project as its parent.
    void Add(TestItem* item) {
        item->SetParent(this);
        subnames_.Add(item);
    }
    void Remove(TestItem* item) {
        subnames_.Remove(item);
        item->SetParent(nullptr);
    }

private:
    NameSet subnames_;
    NameList subdomains_;
};

// A sub-model's name: its partition is not used here.
class TestSubdomain : public TestItem, public INameDomain {
public:
    TestSubdomain(const std::string& name, TestProject& project) : TestItem(name), partition_(&project, &storage_) {}
    NamePartition& GetNamePartition() override { return partition_; }

private:
    // Declared ahead of the partition because the partition is constructed with its address and
    // must be destroyed before it.
    NameStorage storage_;
    NamePartition partition_;
};

class TestDomain;

class PrincipalArgument : public ProjectedArgument {
public:
    explicit PrincipalArgument(Variable& v) : ProjectedArgument(v, nullptr), part_(*this) {}
    VariableArgument* Principal() override { return this; }
    ArgumentPart* Partial() override { return &part_; }
    // The base class handles the change first; then the part is brought to the same state,
    // whichever way completeness went.
    void OnCompleteChanged() override {
        ProjectedArgument::OnCompleteChanged();
        IsComplete() ? part_.SetComplete() : part_.UnsetComplete();
    }

private:
    ArgumentPart part_;
};

// Keeps non-owning pointers to its principal and domain. Both must outlive the copy's active time,
// since OnDeactivated still calls through them.
class CopyArgument : public ProjectedArgument {
public:
    CopyArgument(Variable& v, VariableArgument& principal, VariableDomain& domain)
        : ProjectedArgument(v, principal.Projector()), principal_(&principal), domain_(&domain) {}
    VariableArgument* Principal() override { return principal_; }
    ArgumentPart* Partial() override { return nullptr; }
    // Filing happens in the step before activation is finished and removal in the step after
    // deactivation, so the principal's table lists the copy for the whole time it is active.
    void OnActivating() override {
        ProjectedArgument::OnActivating();
        principal_->Partial()->CallAdding(*domain_, *this);
    }
    void OnDeactivated() override {
        ProjectedArgument::OnDeactivated();
        principal_->Partial()->CallRemoved(*domain_, *this);
    }

private:
    VariableArgument* principal_;
    VariableDomain* domain_;
};

class PrincipalVariable : public ProjectedVariable {
public:
    // A principal counts as included from construction on. The flag is set directly, without the
    // surrounding notifications that TestDomain::Include sends.
    PrincipalVariable(VariableSpace& space, INamed& item) : ProjectedVariable(&space, &item, nullptr), part_(*this) {
        SetIncluded(true);
    }
    Variable* Principal() override { return this; }
    VariablePart* Partial() override { return &part_; }
    bool HasFunctionParameter() const override { return parameter; }
    std::unique_ptr<VariableArgument> CreateArgument() override { return std::make_unique<PrincipalArgument>(*this); }
    void OnCompleteChanged() override {
        ProjectedVariable::OnCompleteChanged();
        IsComplete() ? part_.SetComplete() : part_.UnsetComplete();
    }
    // Whether the variable's unit has a function parameter.
    bool parameter = false;

private:
    VariablePart part_;
};

// A sub-model copy; like the copies of the sub-model classes, it removes itself from its
// space when it is neither referenced nor allocated any more.
class CopyVariable : public ProjectedVariable {
public:
    CopyVariable(VariableSpace& space, INamed& item, Variable& principal, VariableDomain& domain)
        : ProjectedVariable(&space, &item, principal.Projector()), principal_(&principal), domain_(&domain) {}
    Variable* Principal() override { return principal_; }
    VariablePart* Partial() override { return nullptr; }
    // A copy takes its answer from whether the principal has an argument object at the moment, not
    // from the principal's parameter flag. CreateArgument dereferences that same object, so it may
    // be called only while this returns true.
    bool HasFunctionParameter() const override { return principal_->Argument() != nullptr; }
    std::unique_ptr<VariableArgument> CreateArgument() override {
        return std::make_unique<CopyArgument>(*this, *principal_->Argument(), *domain_);
    }
    void OnActivating() override {
        ProjectedVariable::OnActivating();
        principal_->Partial()->CallAdding(*domain_, *this);
    }
    void OnDeactivated() override {
        ProjectedVariable::OnDeactivated();
        principal_->Partial()->CallRemoved(*domain_, *this);
    }
    // The IsActive test leaves an inactive copy where it is. An active one goes only when both
    // other conditions hold: unreferenced but still allocated, it stays. Removal is the last
    // statement, so no member is touched after the space has let the copy go.
    void OnReferencedChanged() override {
        ProjectedVariable::OnReferencedChanged();
        if (IsActive() && !IsReferenced() && !IsAllocated()) Space()->RemoveVariable(*this);
    }

private:
    Variable* principal_;
    VariableDomain* domain_;
};

// Variables created through this space are principals too, which is what lets Model::VariableOf
// cast its result.
class PrincipalSpace : public ProjectedSpace {
public:
    PrincipalSpace(VariableGraph& graph, INameSpace& item) : ProjectedSpace(graph, item, nullptr), part_(*this) {
        SetIncluded(true);
    }
    VariableSpace* Principal() override { return this; }
    VariableSpacePart* Partial() override { return &part_; }
    std::unique_ptr<Variable> CreateVariable(INamed& item) override {
        return std::make_unique<PrincipalVariable>(*this, item);
    }
    void OnCompleteChanged() override {
        ProjectedSpace::OnCompleteChanged();
        IsComplete() ? part_.SetComplete() : part_.UnsetComplete();
    }

private:
    VariableSpacePart part_;
};

class CopySpace : public ProjectedSpace {
public:
    CopySpace(VariableDomain& domain, INameSpace& item, VariableSpace& principal)
        : ProjectedSpace(domain, item, principal.Projector()), principal_(&principal), domain_(&domain) {}
    VariableSpace* Principal() override { return principal_; }
    VariableSpacePart* Partial() override { return nullptr; }
    std::unique_ptr<Variable> CreateVariable(INamed& item) override {
        // The principal is found by name item, so the variable must already exist in the principal
        // space before a copy of it can be created.
        Variable* principal = principal_->Variables().Item(&item);
        Check(principal != nullptr);
        return std::make_unique<CopyVariable>(*this, item, *principal, *domain_);
    }
    void OnActivating() override {
        ProjectedSpace::OnActivating();
        principal_->Partial()->CallAdding(*domain_, *this);
    }
    void OnDeactivated() override {
        ProjectedSpace::OnDeactivated();
        principal_->Partial()->CallRemoved(*domain_, *this);
    }

private:
    VariableSpace* principal_;
    VariableDomain* domain_;
};

class TestDomain : public ProjectedDomain {
public:
    using ProjectedDomain::ProjectedDomain;
    bool IsResolved() const override { return resolved_; }
    // Setting the current value again raises nothing. A new domain starts resolved, so
    // SetResolved(true) does nothing at first, while SetResolved(false) calls OnResolvedChanged
    // once.
    void SetResolved(bool value) {
        if (resolved_ == value) return;
        resolved_ = value;
        OnResolvedChanged();
    }
    std::unique_ptr<VariableSpace> CreateSpace(INameSpace& item) override {
        // Looks up the system's own space for the same name; it must have been allocated before
        // the domain can mirror it.
        VariableSpace* principal = System().Spaces().Item(&item);
        Check(principal != nullptr);
        return New<CopySpace>(*this, item, *principal);
    }
    // What a sub-model does when its partition takes a name in or out.
    void Include(Variable& v) {
        // The space is told first and last, with the variable's own steps in between. The flag
        // flips in the middle, so OnIncluding still sees the old state and OnIncluded the new one.
        v.Space()->OnVariableIncluding(v);
        v.OnIncluding();
        v.SetIncluded(true);
        v.OnIncluded();
        v.Space()->OnVariableIncluded(v);
    }
    // Same nesting as Include: space, variable, flag, variable, space.
    void Exclude(Variable& v) {
        v.Space()->OnVariableExcluding(v);
        v.OnExcluding();
        v.SetIncluded(false);
        v.OnExcluded();
        v.Space()->OnVariableExcluded(v);
    }
    // For a space, the domain itself takes the outer role that the space has for a variable.
    void Include(VariableSpace& s) {
        OnSpaceIncluding(s);
        s.OnIncluding();
        s.SetIncluded(true);
        s.OnIncluded();
        OnSpaceIncluded(s);
    }

private:
    bool resolved_ = true;
};

class TestSystem : public ProjectedSystem {
public:
    using ProjectedSystem::ProjectedSystem;
    bool IsResolved() const override { return resolved_; }
    void SetResolved(bool value) {
        if (resolved_ == value) return;
        resolved_ = value;
        OnResolvedChanged();
    }
    std::unique_ptr<VariableSpace> CreateSpace(INameSpace& item) override { return New<PrincipalSpace>(*this, item); }
    // Domain() casts to TestDomain and relies on this being the type created here.
    std::unique_ptr<VariableDomain> CreateDomain(INameDomain& item) override { return New<TestDomain>(*this, item); }

private:
    bool resolved_ = true;
};

// A project with its system: names are made here and mirrored on request.
struct Model {
    TestProject project{"Model"};
    Names::Testing::Tree tree;
    std::vector<std::unique_ptr<TestSubdomain>> subdomains;
    // Must come after project, which its initializer uses.
    std::unique_ptr<TestSystem> system = New<TestSystem>(project);
    // Points into the system, which owns the space; it is set by the constructor and must not be
    // used once the system is gone.
    VariableSpace* root = nullptr;

    // The system is activated before the root space is allocated, so that space is made in an
    // already active system.
    Model() {
        system->Activate();
        root = &system->AllocateSpace(project);
    }
    // The system goes first, so unlinking the names can no longer reach it. The loop runs over a
    // copied vector because Remove changes the collection being walked.
    ~Model() {
        system.reset();
        for (INamed* n : project.Subnames().ToVector()) project.Remove(dynamic_cast<TestItem*>(n));
    }

    // Without a parent the diagram goes directly under the project; otherwise the tree alone
    // places it.
    TestSpace* Diagram(const std::string& name, TestSpace* parent = nullptr) {
        TestSpace* s = tree.Space(name, parent);
        if (!parent) project.Add(s);
        return s;
    }
    TestItem* Item(const std::string& name, TestSpace* parent) { return tree.Item(name, parent); }

    PrincipalSpace& SpaceOf(TestSpace* item) {
        return dynamic_cast<PrincipalSpace&>(system->AllocateSpace(*item));
    }
    // Allocates the space of the item's diagram, then the variable in it. The item must sit in a
    // TestSpace, because the cast result is dereferenced. std::get throws if the allocated item
    // turns out not to be a variable.
    PrincipalVariable& VariableOf(TestItem* item) {
        auto* ns = dynamic_cast<TestSpace*>(item->NameSpace());
        VariableSpace& space = system->AllocateSpace(*ns);
        return dynamic_cast<PrincipalVariable&>(*std::get<Variable*>(space.AllocateItem(*item)));
    }
    TestDomain& Domain(const std::string& name) {
        // The name is stored first because the domain is created from a reference to it. Holding
        // it by unique_ptr keeps its address fixed when the vector grows.
        subdomains.push_back(std::make_unique<TestSubdomain>(name, project));
        return dynamic_cast<TestDomain&>(system->AddDomain(system->CreateDomain(*subdomains.back())));
    }
};

// The copy of a principal in a domain, made when missing.
inline CopySpace& CopyOf(VariableSpace& principal, VariableDomain& domain) {
    // Pass a principal, never a copy: a copy's Partial() is null.
    return dynamic_cast<CopySpace&>(principal.Partial()->Resolve(domain));
}
inline CopyVariable& CopyOf(Variable& principal, VariableDomain& domain) {
    return dynamic_cast<CopyVariable&>(principal.Partial()->Resolve(domain));
}

}  // namespace Tarnwell::Names::Variables::Testing
