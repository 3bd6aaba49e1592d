#pragma once
#include <memory>
#include <string>

#include "ResultTypeId.h"

namespace Simulation::Quendel::Results {

// A separator between results. Nothing in the system makes one; the result functions still
// handle the case.
class ResultSeparator {
public:
    virtual ~ResultSeparator() = default;
    virtual const std::string& Name() const = 0;
    virtual ResultTypeId TypeId() const = 0;
    virtual std::shared_ptr<const ResultSeparator> Rename(std::string name) const = 0;
};

}  // namespace Simulation::Quendel::Results
