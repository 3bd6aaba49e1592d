#pragma once
#include <memory>

#include "ExperimentContext.h"
#include "IExperimentRenderer.h"

namespace Simulation::Quendel::Experiments {

// A settings object that makes a fresh renderer, with its own state, for every experiment start.
template <typename W>
class IExperimentProvider {
public:
    virtual ~IExperimentProvider() = default;
    virtual ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<W>>& context) = 0;
};

}  // namespace Simulation::Quendel::Experiments
