/*
 * Builds a run from its specs and drives its body on the trampoline.
 */
#include "SimulationModule.h"

#include "Generator.h"
#include "SpecsModule.h"
#include "Trampoline.h"

namespace Simulation::Quendel::Detail {

std::unique_ptr<Run> MakeRun(std::int32_t count, std::int32_t index, const Specs& specs, std::stop_token stop,
                             std::shared_ptr<RunTables> tables) {
    // Comes first, so that unusable specs throw before an id is taken or a generator is made.
    SpecsModule::validate(specs);
    std::int64_t id = UniqueIdGenerator::Next();
    auto generator = Generator::Create(specs.GeneratorType);
    return std::make_unique<Run>(specs, index, count, id, std::move(generator), std::move(stop), std::move(tables));
}

void DriveRun(const Run&, const std::function<void()>& body) { Trampoline::Drive(body); }

}  // namespace Simulation::Quendel::Detail
