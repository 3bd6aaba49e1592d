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

class VariableArgumentProjectorPatch {
public:
    VariableArgumentProjectorPatch(VariableArgumentProjector& projector, VariableDomain* domain)
        : projector_(&projector), domain_(domain) {}
    void Init();
    void PerformUpdate();
    void EndUpdate(VariableSystemProjector& system, VariableSpaceProjector& space);
    VariableArgument* Old() const { return old_; }
    VariableArgument* New() const { return new_; }

private:
    VariableArgumentProjector* projector_;
    VariableDomain* domain_;
    VariableArgument* old_ = nullptr;
    VariableArgument* new_ = nullptr;
    unsigned changed_ = 0;
};

class VariableProjectorPatch {
public:
    VariableProjectorPatch(VariableProjector& projector, VariableDomain* domain)
        : projector_(&projector), domain_(domain) {}
    void Init();
    void PerformUpdate();
    void EndUpdate(VariableSystemProjector& system, VariableSpaceProjector& space);
    Variable* Old() const { return old_; }
    Variable* New() const { return new_; }

private:
    VariableProjector* projector_;
    VariableDomain* domain_;
    Variable* old_ = nullptr;
    Variable* new_ = nullptr;
    unsigned changed_ = 0;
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

class VariableSpaceProjectorPatch {
public:
    VariableSpaceProjectorPatch(VariableSpaceProjector& projector, VariableDomain* domain)
        : projector_(&projector), domain_(domain), variables_(projector, domain), arguments_(projector, domain) {}
    void Init();
    // Announces the ranges of the space's variables, then of its arguments.
    void BeginUpdate(VariableSystemProjector& system);
    void PerformUpdate();
    void EndUpdate(VariableSystemProjector& system);
    VariableSpace* Old() const { return old_; }
    VariableSpace* New() const { return new_; }

private:
    VariableSpaceProjector* projector_;
    VariableDomain* domain_;
    VariableSpace* old_ = nullptr;
    VariableSpace* new_ = nullptr;
    unsigned changed_ = 0;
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

}  // namespace Tarnwell::Names::Variables
