#pragma once
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The index of the current run: a hidden unit "(value)" of a space (run-index-N) whose initial
// unit is a parameter.
class RunIndexTerm final : public PrecompiledTerm {
public:
    explicit RunIndexTerm(Key) {}
    static std::shared_ptr<const RunIndexTerm> Make() { return New<RunIndexTerm>(); }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override { return GetResolvent(u); }
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "runIndex"; }
};

// The number of runs: a hidden unit "(value)" of a space (run-count-N) whose initial unit is a
// parameter.
class RunCountTerm final : public PrecompiledTerm {
public:
    explicit RunCountTerm(Key) {}
    static std::shared_ptr<const RunCountTerm> Make() { return New<RunCountTerm>(); }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override { return GetResolvent(u); }
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "runCount"; }
};

}  // namespace Tarnwell::Lang::Computations::Terms
