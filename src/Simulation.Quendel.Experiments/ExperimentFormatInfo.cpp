/*
 * Answers one kind with the object itself; without inner information the other kinds give the
 * empty alternative.
 */
#include "ExperimentFormatInfo.h"

namespace Simulation::Quendel::Experiments {

Results::FormatObject ExperimentFormatInfo::GetFormat(Results::FormatKind kind) const {
    if (kind == Results::FormatKind::Experiment) return static_cast<const Results::IFormatProvider*>(this);
    if (info_) return info_->GetFormat(kind);
    return std::monostate{};
}

}  // namespace Simulation::Quendel::Experiments
