#pragma once
#include <memory>

namespace Tarnwell::Lang::Computations {

// The source generator's evaluator of a term or expression. The generator defines its kinds;
// until then terms and expressions hand out none.
class CompEvaluator {
public:
    virtual ~CompEvaluator() = default;
};
using CompEvaluatorPtr = std::shared_ptr<CompEvaluator>;

// The index arguments of an element evaluator, defined by the source generator.
struct CompEvaluatorArguments;

// What hands out evaluators: the whole value, or the element at index arguments.
class CompEvaluable {
public:
    virtual ~CompEvaluable() = default;
    virtual CompEvaluatorPtr GetEvaluator() const { return nullptr; }
    virtual CompEvaluatorPtr GetEvaluator(const CompEvaluatorArguments&) const { return GetEvaluator(); }
};

}  // namespace Tarnwell::Lang::Computations
