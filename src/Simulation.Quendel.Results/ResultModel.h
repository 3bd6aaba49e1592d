#pragma once
#include <string>
#include <vector>

#include "ResultSource.h"

namespace Simulation::Quendel::Results {

// The holder the project simulation makes before it translates a model: two growable lists that
// the translation fills. Nothing else reads them.
class ResultModel {
public:
    ResultModel() = default;
    std::vector<ResultSource> Sources;
    std::vector<std::string> Names;
};

}  // namespace Simulation::Quendel::Results
