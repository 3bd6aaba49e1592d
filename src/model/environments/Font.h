#pragma once
#include <string>

namespace Tarnwell::Environments {

// The font of a diagram text: plain data, turned into a real font only where it is drawn.
struct Font {
    std::string Name = "Arial";
    float Size = 12;

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace Tarnwell::Environments
