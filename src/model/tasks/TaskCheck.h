#pragma once
#include <stdexcept>

namespace Tarnwell::Tasks {

// An internal consistency check of the task lists (a list changed under a walk, a task linked
// twice in one slot). User input does not reach it; it stays on in release builds.
class TaskConsistencyException : public std::logic_error {
public:
    TaskConsistencyException() : std::logic_error("") {}
};

inline void TaskCheck(bool condition) {
    if (!condition) throw TaskConsistencyException();
}

}  // namespace Tarnwell::Tasks
