#pragma once
#include <string>

#include "model/variables/parameters/ParameterSortedCollection.h"

namespace Tarnwell::Names::Parameters {

// A sorted parameter list with its changing operations.
class ParameterSortedList : public ParameterSortedCollection, public virtual IParameterSortedList {
public:
    // Goes before any entry of the same name.
    int Add(IParameterPtr parameter) override;
    void Insert(int index, IParameterPtr parameter) override;
    void Remove(const IParameter* parameter) override;
    void RemoveAt(int index) override;
    void Clear() override;
};

}  // namespace Tarnwell::Names::Parameters
