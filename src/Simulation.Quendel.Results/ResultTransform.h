#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResultSet.h"

namespace Simulation::Quendel::Results {

// A function from a result set to a result set. Immutable; applying one never changes the set it
// is given. A default-made transform is the identity: it returns the very set it is given.
class ResultTransform {
public:
    using Function = std::function<ResultSetPtr(const ResultSetPtr&)>;

    ResultTransform() = default;
    explicit ResultTransform(Function f) : f_(std::make_shared<const Function>(std::move(f))) {}

    ResultSetPtr operator()(const ResultSetPtr& set) const { return f_ ? (*f_)(set) : set; }
    ResultSetPtr Invoke(const ResultSetPtr& set) const { return (*this)(set); }

private:
    std::shared_ptr<const Function> f_;
};

namespace ResultTransformModule {

// Maps every set to the shared empty set (not the identity).
const ResultTransform& Empty();
// Hides auxiliary results (names with parenthesised parts) and joins array subscripts written as
// their own dotted parts to the name before them.
const ResultTransform& Essential();
ResultTransform FindByName(std::string name);
ResultTransform FindByNames(std::vector<std::string> names);

}  // namespace ResultTransformModule

}  // namespace Simulation::Quendel::Results
