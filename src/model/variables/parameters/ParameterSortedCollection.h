#pragma once
#include "model/variables/parameters/ParameterCollectionCore.h"

namespace Tarnwell::Names::Parameters {

// Parameters kept sorted by name, a missing name first. A rename moves the renamed entry to its
// new place and reports a conflict when another entry already has the new name.
class ParameterSortedCollection : public ParameterCollectionCore, public virtual IParameterSortedCollection {
public:
    // Binary search: the index of some entry with that name, else the complement of the
    // insertion point.
    int IndexOf(const NamePathPtr& name) const override;
    // Searches by the parameter's current name, then for the object among the equal names.
    int IndexOf(const IParameter* parameter) const override;

protected:
    // Another entry already has the renamed parameter's new name; the indexes are those after
    // the move. Does nothing here.
    virtual void OnParameterConflicted(const IParameterPtr&, const IParameterPtr&, int, int) {}
    void ParameterRenamed(ParameterRenameArgs& e) override;

private:
    // The name of the entry at index, with self's entries read as selfName.
    NamePathPtr NameAt(int index, const IParameter* self, const NamePathPtr& selfName) const;
    int Search(const NamePathPtr& name, const IParameter* self, const NamePathPtr& selfName) const;
    // The index of parameter as if it were still named name; -1 when absent.
    int Find(const IParameter* parameter, const NamePathPtr& name) const;
};

}  // namespace Tarnwell::Names::Parameters
