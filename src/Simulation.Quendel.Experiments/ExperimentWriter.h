/*
 * A stateless value whose instances all compare equal, with a text form and a hash so that it can
 * serve as a key in ordered and unordered containers.
 */
#pragma once
#include <compare>
#include <cstddef>
#include <string>

namespace Simulation::Quendel::Experiments {

// The writer type of the presentation providers: one value, carrying nothing.
struct ExperimentWriter {
    friend bool operator==(ExperimentWriter, ExperimentWriter) { return true; }
    friend std::strong_ordering operator<=>(ExperimentWriter, ExperimentWriter) { return std::strong_ordering::equal; }
};

inline std::string ToText(ExperimentWriter) { return "ExperimentWriter"; }

}  // namespace Simulation::Quendel::Experiments

template <>
struct std::hash<Simulation::Quendel::Experiments::ExperimentWriter> {
    // Equal values must have equal hashes, so one constant is enough.
    std::size_t operator()(Simulation::Quendel::Experiments::ExperimentWriter) const noexcept { return 0; }
};
