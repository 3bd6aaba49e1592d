#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "CompSignal.h"

namespace Tarnwell::Lang::Computations {
class CompTerm;
class CompUnit;
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Transforms {

// A flow transform of a conveyor. Every type this system produces gives none, so the transform
// expressions leave their recipient without a formula.
class CompTransform {
public:
    virtual ~CompTransform() = default;
    virtual std::shared_ptr<const CompTerm> Transform(const CompTypePtr& type, const CompDimensionPtr& dimension,
                                                      CompUnit* argument) const;
    virtual std::int32_t Timing() const { return 1; }
    virtual std::string ToString() const = 0;
};

class LeakageFlowTransform : public CompTransform {
public:
    std::string ToString() const override { return "leakflow"; }
};

class MaxInflowTransform : public CompTransform {
public:
    std::string ToString() const override { return "maxinflow"; }
};

class OutflowTransform : public CompTransform {
public:
    std::string ToString() const override { return "outflow"; }
};

class OverflowTransform : public CompTransform {
public:
    std::string ToString() const override { return "overflow"; }
};

}  // namespace Tarnwell::Lang::Computations::Transforms
