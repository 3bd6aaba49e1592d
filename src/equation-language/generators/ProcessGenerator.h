#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations {
class CompDomain;
}

namespace Tarnwell::Lang::Computations::Generators {

// One model parameter: the unit whose formula gives its default (the parameter unit's initial
// companion when it has one of its own, else the unit itself) and the parameter unit.
struct ProcessParameter {
    CompUnit* InitialUnit;
    CompUnit* Unit;
};

// The model parameters in the order of the run's parameter collection.
class ProcessParameterCollection {
public:
    ProcessParameterCollection() = default;
    explicit ProcessParameterCollection(std::vector<ProcessParameter> items) : items_(std::move(items)) {}

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void CopyTo(std::span<ProcessParameter> array, std::int32_t index) const;
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const ProcessParameter& operator[](std::int32_t i) const { return items_[static_cast<std::size_t>(i)]; }

private:
    std::vector<ProcessParameter> items_;
};

// The run-time class of a model parameter, by the parameter unit's type: boolean, integer, other
// scalar; InvalidOperationException for any other type.
enum class ParameterKind { Boolean, Integer, Double };
ParameterKind ParameterKindOf(const CompUnit& unit);
std::string_view ParameterClassOf(ParameterKind kind);

// The model parameters' run-time values, each recorded in the annotation dictionary of its
// parameter unit and of its initial-value unit under a key of the binding's own; the records go
// with the binding, also when its construction or the walk that uses it fails.
class ParameterBinding {
public:
    ParameterBinding(CodeContext& context, const ProcessParameterCollection& parameters);
    ~ParameterBinding();
    ParameterBinding(const ParameterBinding&) = delete;
    ParameterBinding& operator=(const ParameterBinding&) = delete;

    // The code that reads the parameter unit's value at run time, or null.
    const Code::Expr* Find(CompUnit& unit) const;

private:
    void Record(CompUnit& unit, const Code::Expr* value);
    void Clear();

    std::vector<CompUnit*> units_;
};

// The process class of one integration method: the units' state in fields, Initialize, Correct
// and one step in Iterate, in the order the units' hooks are driven.
namespace ProcessGenerator {

const Code::TypeDecl* Generate(CodeContext& context, CompDomain& domain, CompMethod method,
                               const ProcessParameterCollection& parameters);
// "EulerProcess", "RK2Process", "RK4Process"; ArgumentException for another method value.
std::string_view GetProcessName(CompMethod method);
// The member of the generated method enumeration: "Euler", "RungeKutta2", "RungeKutta4".
std::string_view GetProcessField(CompMethod method);

}  // namespace ProcessGenerator

}  // namespace Tarnwell::Lang::Computations::Generators
