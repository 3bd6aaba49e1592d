#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/TextError.h"

// The compression layer of project files: gzip (RFC 1952) over zlib.
namespace Tarnwell::Gzip {

// A stream that is not gzip, is damaged or truncated, or inflates beyond the limit. Its message is
// its own pattern, which the user interface translates.
class GzipException : public TextError {
public:
    explicit GzipException(const std::string& message) : TextError(message) {}
};

// No project comes near this; a file that inflates beyond it is refused before it takes the memory.
inline constexpr std::size_t DefaultLimit = std::size_t{256} << 20;

// One gzip member at zlib's default level, window, memory level and strategy, with no name and a
// zero time stamp: the same bytes give the same file.
std::string Compress(std::string_view data);

// The content of every member in turn. GzipException when the data is not gzip, is truncated or
// damaged (a checksum or length that does not match), or inflates beyond limit bytes.
std::string Decompress(std::string_view data, std::size_t limit = DefaultLimit);

}  // namespace Tarnwell::Gzip
