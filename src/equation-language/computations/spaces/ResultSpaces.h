#pragma once
#include <string>

namespace Tarnwell::Lang::Computations {
class CompSpace;
}

namespace Tarnwell::Lang::Computations::Spaces {

// Marks a space whose units publish results (the model variables' spaces).
class IResultSpace {
public:
    virtual ~IResultSpace() = default;
    // The result name of the model variable: its name path as dotted text.
    virtual std::string GetResultName() const = 0;
};

namespace ResultSpaces {
// The first of space and its ancestors that publishes results; null when none does.
CompSpace* Find(CompSpace* space);
}  // namespace ResultSpaces

}  // namespace Tarnwell::Lang::Computations::Spaces
