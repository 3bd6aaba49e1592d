#pragma once
#include <cstdio>
#include <exception>
#include <string>

namespace Simulation::Quendel::Experiments {

// The message of an exception, as a user reads it.
std::string ExceptionMessage(const std::exception_ptr& e);
// The full text form of an exception: its type and its message.
std::string ExceptionFullText(const std::exception_ptr& e);
// Writes one line to a standard stream in one piece and flushes it, so that the lines of parallel
// runs never interleave.
void WriteLine(std::FILE* stream, const std::string& line);

}  // namespace Simulation::Quendel::Experiments
