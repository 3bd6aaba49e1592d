#pragma once
#include <memory>

namespace Tarnwell::Lang::Computations {

// A value that the model layers attach to units (GetTag). Tags are compared with Equals.
class CompTag {
public:
    virtual ~CompTag() = default;
    virtual bool Equals(const CompTag& other) const { return this == &other; }
};
using CompTagPtr = std::shared_ptr<const CompTag>;

}  // namespace Tarnwell::Lang::Computations
