#pragma once
#include <memory>
#include <string>

#include "Experiment.h"
#include "ExperimentFilePath.h"

namespace Simulation::Quendel::Experiments {

// What every renderer of one experiment start receives; shared by all of them and never changed.
template <typename W>
class ExperimentContext {
public:
    ExperimentContext(std::shared_ptr<const ::Simulation::Quendel::Experiments::Experiment> experiment, std::string directory,
                      ExperimentFilePathResolver resolve, W writer)
        : Experiment(std::move(experiment)), Directory(std::move(directory)), Resolve(std::move(resolve)), Writer(std::move(writer)) {}

    const std::shared_ptr<const ::Simulation::Quendel::Experiments::Experiment> Experiment;
    const std::string Directory;
    // The file-name resolver of this start.
    const ExperimentFilePathResolver Resolve;
    const W Writer;
};

}  // namespace Simulation::Quendel::Experiments
