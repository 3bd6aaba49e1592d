#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Whole-file reads and writes of the project files.
namespace Tarnwell::Files {

// The content of the file. std::runtime_error with the system's reason when it cannot be read, or
// when it is larger than limit bytes; anything but a regular file (a named pipe, a device) is
// refused before a byte is read.
std::string ReadFile(const std::string& path, std::size_t limit);

// Replaces the file's content with bytes as one step: the bytes go to a new file beside it,
// which is flushed to the disk and then renamed over the target. On any error the new file is
// removed, the old file stays as it was, and std::runtime_error tells what failed. A new file gets
// the default permissions, a replaced one keeps its own. A symbolic link is followed: its target
// is replaced and the link stays. Other hard links of the target keep the old content.
void ReplaceFile(const std::string& path, std::string_view bytes);

// How many other names (hard links) the regular file at path has, following symbolic links; 0
// when there is no such file. ReplaceFile parts them from the file.
std::size_t OtherLinks(const std::string& path);

}  // namespace Tarnwell::Files
