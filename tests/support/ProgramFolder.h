#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace Tarnwell::Testing {

// A folder of the source tree, given relative to the test program's own folder. The build passes
// such paths instead of absolute ones, so that a clone in another folder compiles the same text
// and hits the compiler cache.
inline std::string FromProgramFolder(const char* relative) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return relative;
    return (program.parent_path() / relative).lexically_normal().string();
}

}  // namespace Tarnwell::Testing
