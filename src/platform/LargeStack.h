#pragma once
#include <cstddef>
#include <functional>

namespace Tarnwell {

// Runs work to its end on a thread of its own with a stack of the given size, while the calling
// thread waits; an exception of work is thrown again in the caller. For walks whose depth outside
// input sets and which must not depend on the caller's stack (sanitizer builds use several times
// more of it). Work must not rely on the caller's thread-local state.
void RunOnLargeStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace Tarnwell
