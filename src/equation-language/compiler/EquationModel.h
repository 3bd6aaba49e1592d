#pragma once
#include <memory>
#include <string>

#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/Specs.h"
#include "equation-language/computations/graph/CompSystem.h"

namespace Tarnwell::Lang::Syntaxis {

// A model typed as equation text, for tests and benchmarks until the variable layer exists: a
// system with its built-in units, the run's start, stop and step, and one unit per equation in
// the root space. Used on one thread.
class EquationModel {
public:
    explicit EquationModel(const ::Simulation::Quendel::Specs& specs);

    Computations::CompSystem& System() const { return *system_; }
    Computations::CompDomain& Domain() const;

    // The unit of name, set to the compiled text as an equation's result. A malformed name or
    // text is a located SyntacticException and leaves the unit as it was.
    Computations::CompUnit& Set(const std::string& name, const std::string& text);
    // Every line "name = text" of lines, in order; blank lines are skipped. A line without "="
    // is a SyntacticException at its start.
    void Load(const std::string& lines);

    // The model's simulation of its result set, as a run start would take it.
    ::Simulation::Quendel::Simulation<::Simulation::Quendel::Results::ResultSetPtr> Translate();

private:
    std::shared_ptr<Computations::CompSystem> system_;
};

}  // namespace Tarnwell::Lang::Syntaxis
