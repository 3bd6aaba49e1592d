#pragma once

namespace Tarnwell::FreedMemory {

// Hands the memory that the allocator keeps free back to the system. A run frees on its pool
// thread, and the allocator keeps what each thread's arena freed for that thread (jemalloc gives
// it back only after seconds of further use): after many runs the process would hold the peak of
// every arena. Costs a walk over the free lists; call it when an experiment has ended, not on a
// hot path.
void ReturnToSystem();

}  // namespace Tarnwell::FreedMemory
