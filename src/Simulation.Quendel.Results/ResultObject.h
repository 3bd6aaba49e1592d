#pragma once
#include <memory>
#include <string>
#include <vector>

#include "DeferredResultSignal.h"
#include "ResultSource.h"
#include "ResultTypeId.h"

namespace Simulation::Quendel::Results {

// A readable property of a result object.
class ResultProperty {
public:
    virtual ~ResultProperty() = default;
    virtual ResultSource Source() const = 0;
};

using ResultPropertyPtr = std::shared_ptr<const ResultProperty>;

// A result with named properties, such as a block queue, facility or storage.
class ResultObject {
public:
    virtual ~ResultObject() = default;
    virtual const std::string& Name() const = 0;
    virtual ResultTypeId TypeId() const = 0;
    // The properties in display order.
    virtual std::vector<ResultPropertyPtr> Properties() const = 0;
    // Each implementation says whether this is one deferred value for its life or a new one per request.
    virtual DeferredResultSignal Signal() const = 0;
    virtual std::shared_ptr<const ResultObject> Rename(std::string name) const = 0;
};

}  // namespace Simulation::Quendel::Results
