#pragma once
#include <cstdint>
#include <vector>

namespace Tarnwell::Environments {

// The bytes of one image of the legacy image table.
struct Image {
    std::vector<std::uint8_t> Bytes;

    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace Tarnwell::Environments
