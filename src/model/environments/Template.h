#pragma once
#include <optional>
#include <string>

namespace Tarnwell::Environments {

// A format and a text, either of which may be absent; equal when both compare equal ordinally.
// An absent template is an empty std::optional<Template>.
struct Template {
    std::optional<std::string> Format;
    std::optional<std::string> Text;

    friend bool operator==(const Template&, const Template&) = default;
};

}  // namespace Tarnwell::Environments
