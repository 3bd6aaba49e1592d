#pragma once
#include "model/variables/parameters/ParameterCollectionCore.h"

namespace Tarnwell::Names::Parameters {

// Parameters in the order in which they were inserted or moved.
class ParameterCollection : public ParameterCollectionCore {
public:
    // The first index with that name, else the complement of Count.
    int IndexOf(const NamePathPtr& name) const override;
    // The first index holding that very object, else the complement of Count.
    int IndexOf(const IParameter* parameter) const override;

protected:
    // Reported with the parameter's index as both the old and the new index.
    void ParameterRenamed(ParameterRenameArgs& e) override;
};

}  // namespace Tarnwell::Names::Parameters
