#pragma once
#include <vector>

#include "model/variables/projection/ProjectionEvents.h"

// The patch tree of one re-projection. Init records, without changing anything, the old and
// the new projected element of every projector and which of its flags change; then the tree
// runs in three phases: BeginUpdate announces, per collection, the ranges of elements about to
// be enabled, disabled, included or excluded; PerformUpdate switches every projector and
// raises its projected-element event; EndUpdate raises every changed flag and closes the
// ranges in the reverse order. Each patch serves one re-projection.
namespace Tarnwell::Names::Variables {

class VariableDomain;
class VariableGraph;
class VariableSystemProjector;

// The elements of one collection that change state in the same way, in the collection's
// order. A range stays unallocated until it gets its first element, and then takes room for
// the whole collection at once.
template <class T>
struct PatchRanges {
    std::vector<T*> enabled, disabled, included, excluded;
    std::size_t capacity = 0;
    void Classify(T* from, T* to);
    // Appends element to range and returns the range.
    std::vector<T*>& Add(std::vector<T*>& range, T* element) {
        if (range.capacity() == 0) range.reserve(capacity);
        range.push_back(element);
        return range;
    }
};

// One projector: its old and new element and the flags that differ between them.
template <class T, class P>
class ProjectorPatch {
public:
    ProjectorPatch(P& projector, VariableDomain* domain) : projector_(&projector), domain_(domain) {}
    // The old element is the projected one; the new one the principal for the whole model,
    // else the principal's copy in the domain, or nothing.
    void Init();
    // Switches the projector when its element changes and raises its projected-element event.
    void PerformUpdate();
    T* Old() const { return old_; }
    T* New() const { return new_; }

protected:
    // Included and enabled end every projector patch and go to the projector only.
    void RaiseInclusion() const;

    P* projector_;
    VariableDomain* domain_;
    T* old_ = nullptr;
    T* new_ = nullptr;
    unsigned changed_ = 0;
};

class VariableArgumentProjectorPatch : public ProjectorPatch<VariableArgument, VariableArgumentProjector> {
public:
    using ProjectorPatch::ProjectorPatch;
    void EndUpdate(VariableSystemProjector& system, VariableSpaceProjector& space);
};

class VariableProjectorPatch : public ProjectorPatch<Variable, VariableProjector> {
public:
    using ProjectorPatch::ProjectorPatch;
    void EndUpdate(VariableSystemProjector& system, VariableSpaceProjector& space);
};

// The variable projectors of one space projector.
class VariableProjectionPatch {
public:
    VariableProjectionPatch(VariableSpaceProjector& owner, VariableDomain* domain) : owner_(&owner), domain_(domain) {}
    void Init();
    void BeginUpdate(VariableSystemProjector& system);
    void PerformUpdate();
    void EndUpdate(VariableSystemProjector& system);

private:
    VariableSpaceProjector* owner_;
    VariableDomain* domain_;
    std::vector<VariableProjectorPatch> children_;
    PatchRanges<Variable> ranges_;
};

// The argument projectors of one space projector.
class VariableArgumentProjectionPatch {
public:
    VariableArgumentProjectionPatch(VariableSpaceProjector& owner, VariableDomain* domain)
        : owner_(&owner), domain_(domain) {}
    void Init();
    void BeginUpdate(VariableSystemProjector& system);
    void PerformUpdate();
    void EndUpdate(VariableSystemProjector& system);

private:
    VariableSpaceProjector* owner_;
    VariableDomain* domain_;
    std::vector<VariableArgumentProjectorPatch> children_;
    PatchRanges<VariableArgument> ranges_;
};

class VariableSpaceProjectorPatch : public ProjectorPatch<VariableSpace, VariableSpaceProjector> {
public:
    VariableSpaceProjectorPatch(VariableSpaceProjector& projector, VariableDomain* domain)
        : ProjectorPatch(projector, domain), variables_(projector, domain), arguments_(projector, domain) {}
    // Then initialises the patches of the space's variables and arguments.
    void Init();
    // Announces the ranges of the space's variables, then of its arguments.
    void BeginUpdate(VariableSystemProjector& system);
    void PerformUpdate();
    void EndUpdate(VariableSystemProjector& system);

private:
    VariableProjectionPatch variables_;
    VariableArgumentProjectionPatch arguments_;
};

// The space projectors of the system projector.
class VariableSpaceProjectionPatch {
public:
    VariableSpaceProjectionPatch(VariableSystemProjector& owner, VariableDomain* domain)
        : owner_(&owner), domain_(domain) {}
    void Init();
    void BeginUpdate();
    void PerformUpdate();
    void EndUpdate();

private:
    VariableSystemProjector* owner_;
    VariableDomain* domain_;
    std::vector<VariableSpaceProjectorPatch> children_;
    PatchRanges<VariableSpace> ranges_;
};

// The root: the switch of the selected domain and the system projector's own flags. It has
// no begin step; the caller runs the space projection patch's BeginUpdate between Init and
// PerformUpdate.
class VariableSystemProjectorPatch {
public:
    VariableSystemProjectorPatch(VariableSystemProjector& projector, VariableDomain* domain)
        : projector_(&projector), domain_(domain), spaces_(projector, domain) {}
    void Init();
    VariableSpaceProjectionPatch& SpacePatch() { return spaces_; }
    void PerformUpdate();
    void EndUpdate();

private:
    VariableSystemProjector* projector_;
    VariableDomain* domain_;
    VariableGraph* oldGraph_ = nullptr;
    VariableGraph* newGraph_ = nullptr;
    bool resolvedChanged_ = false;
    bool definedChanged_ = false;
    bool referencedChanged_ = false;
    bool completeChanged_ = false;
    bool degeneratedChanged_ = false;
    VariableSpaceProjectionPatch spaces_;
};

extern template class ProjectorPatch<VariableSpace, VariableSpaceProjector>;
extern template class ProjectorPatch<Variable, VariableProjector>;
extern template class ProjectorPatch<VariableArgument, VariableArgumentProjector>;

}  // namespace Tarnwell::Names::Variables
