#include "FacilityModule.h"

namespace Simulation::Quendel::Blocks::Detail {

// The facilities of translated models carry attribute maps.
template struct FacilityOps<AttributeMap>;

}  // namespace Simulation::Quendel::Blocks::Detail
