#pragma once

namespace Tarnwell::Diagrams::Models {

// Registers every model node kind (and, once they exist, the copy and delete tracers) in the
// process-wide registry, in the order of the program's start-up. Safe to call any number of
// times from any thread: the first call registers, the others wait for it and do nothing.
void RegisterModelKinds();

}  // namespace Tarnwell::Diagrams::Models
