#pragma once
#include <memory>

#include "model/variables/facets/Defined.h"
#include "model/variables/projection/VariableArgumentProjector.h"
#include "model/variables/projection/VariableProjector.h"
#include "model/variables/projection/VariableSpaceProjector.h"
#include "model/variables/projection/VariableSystemProjector.h"

// The projection facet: every principal element owns one projector, which its copies share,
// and these classes keep the projectors in step with the live model between selections. They
// assign, clear, enable and disable projected elements as elements come and go, and pass each
// flag change of a projected element to its projector and to the projections that list it.
// Events of a collection that end in -ing come before the base behaviour of a hook, those
// that end in -ed after it; every test of "projected" is made at the moment of its step.
namespace Tarnwell::Names::Variables {

class ProjectedArgument : public DefinedArgument {
public:
    // shared: the principal's projector, for a copy; null for a principal, which makes its own.
    ProjectedArgument(Variable& variable, VariableArgumentProjector* shared);
    VariableArgumentProjector* Projector() override { return projector_; }
    bool IsProjected() const { return projector_->Projected() == this; }

    void OnIncluded() override;
    void OnExcluded() override;
    void OnCompleteChanged() override;

private:
    std::unique_ptr<VariableArgumentProjector> own_;
    VariableArgumentProjector* projector_;
};

class ProjectedVariable : public DefinedVariable {
public:
    ProjectedVariable(VariableSpace* space, INamed* item, VariableProjector* shared);
    VariableProjector* Projector() override { return projector_; }
    bool IsProjected() const { return projector_->Projected() == this; }
    bool IsPrincipal() { return Principal() == this; }

    // Act only while this variable is projected: the first two for a principal, the others for
    // a copy.
    void AssignArgumentProjector(VariableArgument& a);
    void DeassignArgumentProjector(VariableArgument& a);
    void EnableArgumentProjector(VariableArgument& a);
    void DisableArgumentProjector(VariableArgument& a);

    void OnIncluded() override;
    void OnExcluded() override;
    void OnResolvedChanged() override;
    void OnDefinedChanged() override;
    void OnConnectedChanged() override;
    void OnReferencedChanged() override;
    void OnCompleteChanged() override;
    void OnArgumentCompleteChanged(VariableArgument& a) override;
    void OnArgumentAdding(VariableArgument& a) override;
    void OnArgumentAdded(VariableArgument& a) override;
    void OnArgumentRemoving(VariableArgument& a) override;
    void OnArgumentRemoved(VariableArgument& a) override;
    void OnArgumentIncluding(VariableArgument& a) override;
    void OnArgumentIncluded(VariableArgument& a) override;
    void OnArgumentExcluding(VariableArgument& a) override;
    void OnArgumentExcluded(VariableArgument& a) override;

private:
    // The variable projector's argument hook: one kind for a principal, another for a projected
    // copy.
    void ArgumentHook(ProjectionEvent principal, ProjectionEvent copy, VariableArgument& a);
    void SetArgumentProjected(VariableArgument& a, VariableArgument* to, bool enabling);

    std::unique_ptr<VariableProjector> own_;
    VariableProjector* projector_;
};

class ProjectedSpace : public DefinedSpace {
public:
    ProjectedSpace(VariableGraph& graph, INameSpace& item, VariableSpaceProjector* shared);
    VariableSpaceProjector* Projector() override { return projector_; }
    bool IsProjected() const { return projector_->Projected() == this; }
    bool IsPrincipal() { return Principal() == this; }

    void AssignVariableProjector(Variable& v);
    void DeassignVariableProjector(Variable& v);
    void EnableVariableProjector(Variable& v);
    void DisableVariableProjector(Variable& v);
    // Each sets every projector of the range before the first event.
    void AssignVariableProjectorRange(VariableRange r);
    void DeassignVariableProjectorRange(VariableRange r);
    void EnableVariableProjectorRange(VariableRange r);
    void DisableVariableProjectorRange(VariableRange r);

    void OnIncluded() override;
    void OnExcluded() override;
    void OnResolvedChanged() override;
    void OnDefinedChanged() override;
    void OnReferencedChanged() override;
    void OnCompleteChanged() override;
    void OnDegeneratedChanged() override;
    void OnVariableResolvedChanged(Variable& v) override;
    void OnVariableDefinedChanged(Variable& v) override;
    void OnVariableConnectedChanged(Variable& v) override;
    void OnVariableReferencedChanged(Variable& v) override;
    void OnVariableCompleteChanged(Variable& v) override;
    void OnArgumentCompleteChanged(VariableArgument& a) override;
    void OnVariableAdding(Variable& v) override;
    void OnVariableAdded(Variable& v) override;
    void OnVariableRemoving(Variable& v) override;
    void OnVariableRemoved(Variable& v) override;
    void OnVariableRangeAdding(VariableRange r) override;
    void OnVariableRangeAdded(VariableRange r) override;
    void OnVariableRangeRemoving(VariableRange r) override;
    void OnVariableRangeRemoved(VariableRange r) override;
    void OnVariableIncluding(Variable& v) override;
    void OnVariableIncluded(Variable& v) override;
    void OnVariableExcluding(Variable& v) override;
    void OnVariableExcluded(Variable& v) override;
    void OnVariableRangeIncluding(VariableRange r) override;
    void OnVariableRangeIncluded(VariableRange r) override;
    void OnVariableRangeExcluding(VariableRange r) override;
    void OnVariableRangeExcluded(VariableRange r) override;
    void OnArgumentAdding(VariableArgument& a) override;
    void OnArgumentAdded(VariableArgument& a) override;
    void OnArgumentRemoving(VariableArgument& a) override;
    void OnArgumentRemoved(VariableArgument& a) override;
    void OnArgumentIncluding(VariableArgument& a) override;
    void OnArgumentIncluded(VariableArgument& a) override;
    void OnArgumentExcluding(VariableArgument& a) override;
    void OnArgumentExcluded(VariableArgument& a) override;

private:
    // The event of a membership hook: the principal's kind on a principal space, the copy's
    // kind on a projected copy, nothing otherwise.
    void Membership(ProjectionEvent principal, ProjectionEvent copy, Variable& v);
    void Membership(ProjectionRangeEvent principal, ProjectionRangeEvent copy, VariableRange r);
    void Membership(ProjectionEvent principal, ProjectionEvent copy, VariableArgument& a);
    void RaiseIfProjected(ProjectionEvent kind, Variable& v);
    void RaiseIfProjected(ProjectionRangeEvent kind, VariableRange r);
    void RaiseIfProjected(ProjectionEvent kind, VariableArgument& a);
    void SetRange(VariableRange r, bool set, bool enabling);

    std::unique_ptr<VariableSpaceProjector> own_;
    VariableSpaceProjector* projector_;
};

// Member hooks shared by the system and the domains: flag changes of members raise the
// projections' events while the graph is shown.
template <class Base>
class ProjectedGraph : public Base {
public:
    using Base::Base;
    // The system: no domain is selected; a domain: it is the selected one.
    virtual bool IsProjected() = 0;

    void OnResolvedChanged() override;
    void OnDefinedChanged() override;
    void OnReferencedChanged() override;
    void OnCompleteChanged() override;
    void OnDegeneratedChanged() override;
    void OnSpaceResolvedChanged(VariableSpace& s) override;
    void OnSpaceDefinedChanged(VariableSpace& s) override;
    void OnSpaceReferencedChanged(VariableSpace& s) override;
    void OnSpaceCompleteChanged(VariableSpace& s) override;
    void OnSpaceDegeneratedChanged(VariableSpace& s) override;
    void OnVariableResolvedChanged(Variable& v) override;
    void OnVariableDefinedChanged(Variable& v) override;
    void OnVariableConnectedChanged(Variable& v) override;
    void OnVariableReferencedChanged(Variable& v) override;
    void OnVariableCompleteChanged(Variable& v) override;
    void OnArgumentCompleteChanged(VariableArgument& a) override;

protected:
    VariableSystemProjector& SystemProjector() { return *this->Projector(); }
    void RaiseIfProjected(SystemProjectorEvent kind);
    void RaiseIfProjected(ProjectionEvent kind, VariableSpace& s);
    void RaiseIfProjected(ProjectionEvent kind, Variable& v);
    void RaiseIfProjected(ProjectionEvent kind, VariableArgument& a);
};
extern template class ProjectedGraph<DefinedDomain>;
extern template class ProjectedGraph<DefinedSystem>;

class ProjectedDomain : public ProjectedGraph<DefinedDomain> {
public:
    ProjectedDomain(VariableSystem& system, INameDomain& item);
    VariableSystemProjector* Projector() override { return projector_; }
    bool IsProjected() override { return projector_->ProjectedDomain() == this; }

    // The copies of the selected domain: entering or leaving is their projector being enabled
    // or disabled.
    void OnSpaceAdding(VariableSpace& s) override;
    void OnSpaceAdded(VariableSpace& s) override;
    void OnSpaceRemoving(VariableSpace& s) override;
    void OnSpaceRemoved(VariableSpace& s) override;
    void OnSpaceRangeAdding(VariableSpaceRange r) override;
    void OnSpaceRangeAdded(VariableSpaceRange r) override;
    void OnSpaceRangeRemoving(VariableSpaceRange r) override;
    void OnSpaceRangeRemoved(VariableSpaceRange r) override;
    void OnSpaceIncluding(VariableSpace& s) override;
    void OnSpaceIncluded(VariableSpace& s) override;
    void OnSpaceExcluding(VariableSpace& s) override;
    void OnSpaceExcluded(VariableSpace& s) override;
    void OnSpaceRangeIncluding(VariableSpaceRange r) override;
    void OnSpaceRangeIncluded(VariableSpaceRange r) override;
    void OnSpaceRangeExcluding(VariableSpaceRange r) override;
    void OnSpaceRangeExcluded(VariableSpaceRange r) override;
    void OnVariableAdding(Variable& v) override;
    void OnVariableAdded(Variable& v) override;
    void OnVariableRemoving(Variable& v) override;
    void OnVariableRemoved(Variable& v) override;
    void OnVariableRangeAdding(VariableRange r) override;
    void OnVariableRangeAdded(VariableRange r) override;
    void OnVariableRangeRemoving(VariableRange r) override;
    void OnVariableRangeRemoved(VariableRange r) override;
    void OnVariableIncluding(Variable& v) override;
    void OnVariableIncluded(Variable& v) override;
    void OnVariableExcluding(Variable& v) override;
    void OnVariableExcluded(Variable& v) override;
    void OnVariableRangeIncluding(VariableRange r) override;
    void OnVariableRangeIncluded(VariableRange r) override;
    void OnVariableRangeExcluding(VariableRange r) override;
    void OnVariableRangeExcluded(VariableRange r) override;
    void OnArgumentAdding(VariableArgument& a) override;
    void OnArgumentAdded(VariableArgument& a) override;
    void OnArgumentRemoving(VariableArgument& a) override;
    void OnArgumentRemoved(VariableArgument& a) override;
    void OnArgumentIncluding(VariableArgument& a) override;
    void OnArgumentIncluded(VariableArgument& a) override;
    void OnArgumentExcluding(VariableArgument& a) override;
    void OnArgumentExcluded(VariableArgument& a) override;

private:
    void RaiseIfProjected(ProjectionRangeEvent kind, VariableSpaceRange r);
    void RaiseIfProjected(ProjectionRangeEvent kind, VariableRange r);
    using ProjectedGraph::RaiseIfProjected;
    // The three passes over a range of spaces: set (or clear) every projector, then every
    // ProjectedSpaceChanged, then every EnabledChanged.
    void SetSpaces(VariableSpaceRange r, bool set);

    VariableSystemProjector* projector_;
};

class ProjectedSystem : public ProjectedGraph<DefinedSystem> {
public:
    explicit ProjectedSystem(INameSystem& item);
    ~ProjectedSystem() override;
    VariableSystemProjector* Projector() override { return projector_.get(); }
    bool IsProjected() override { return projector_->ProjectedDomain() == nullptr; }

    // The principal elements: the system's projections list them whatever domain is selected.
    void OnSpaceAdding(VariableSpace& s) override;
    void OnSpaceAdded(VariableSpace& s) override;
    void OnSpaceRemoving(VariableSpace& s) override;
    void OnSpaceRemoved(VariableSpace& s) override;
    void OnSpaceRangeAdding(VariableSpaceRange r) override;
    void OnSpaceRangeAdded(VariableSpaceRange r) override;
    void OnSpaceRangeRemoving(VariableSpaceRange r) override;
    void OnSpaceRangeRemoved(VariableSpaceRange r) override;
    void OnVariableAdding(Variable& v) override;
    void OnVariableAdded(Variable& v) override;
    void OnVariableRemoving(Variable& v) override;
    void OnVariableRemoved(Variable& v) override;
    void OnVariableRangeAdding(VariableRange r) override;
    void OnVariableRangeAdded(VariableRange r) override;
    void OnVariableRangeRemoving(VariableRange r) override;
    void OnVariableRangeRemoved(VariableRange r) override;
    void OnArgumentAdding(VariableArgument& a) override;
    void OnArgumentAdded(VariableArgument& a) override;
    void OnArgumentRemoving(VariableArgument& a) override;
    void OnArgumentRemoved(VariableArgument& a) override;
    // Completeness of a principal whose projector shows nothing reaches that projector too.
    void OnSpaceCompleteChanged(VariableSpace& s) override;
    void OnVariableCompleteChanged(Variable& v) override;
    void OnArgumentCompleteChanged(VariableArgument& a) override;
    // Removing the selected domain re-projects onto the whole model.
    void OnDomainRemoved(VariableDomain& d) override;
    void OnDomainRangeRemoved(VariableDomainRange r) override;

private:
    // Two passes over a range of spaces while no domain is selected: set (or clear) every
    // projector, then every ProjectedSpaceChanged.
    void SetSpaces(VariableSpaceRange r, bool set);

    std::unique_ptr<VariableSystemProjector> projector_;
};

}  // namespace Tarnwell::Names::Variables
