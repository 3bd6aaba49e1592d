#pragma once
#include <memory>

#include "Simulation.Quendel.Results/FormatProvider.h"
#include "Simulation.Quendel.Results/ResultFormatInfo.h"

namespace Simulation::Quendel::Experiments {

// The experiment's format provider: itself for the Experiment kind, and every other request passed
// on to its result format information (and from there to the culture).
class ExperimentFormatInfo final : public Results::IFormatProvider {
public:
    explicit ExperimentFormatInfo(std::shared_ptr<const Results::ResultFormatInfo> info) : info_(std::move(info)) {}

    const std::shared_ptr<const Results::ResultFormatInfo>& ResultFormatInfo() const { return info_; }
    Results::FormatObject GetFormat(Results::FormatKind kind) const override;

private:
    std::shared_ptr<const Results::ResultFormatInfo> info_;
};

}  // namespace Simulation::Quendel::Experiments
