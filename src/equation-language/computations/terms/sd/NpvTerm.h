#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The operands of a net present value: the stream, the discount rate, the initial value, the
// factor and the time step.
class PresentValueTerm : public PrecompiledTerm {
public:
    const CompTermPtr& Stream() const { return stream_; }
    const CompTermPtr& Rate() const { return rate_; }
    const CompTermPtr& Initial() const { return initial_; }
    const CompTermPtr& Factor() const { return factor_; }
    const CompTermPtr& TimeStep() const { return step_; }

protected:
    PresentValueTerm(CompTermPtr stream, CompTermPtr rate, CompTermPtr initial, CompTermPtr factor, CompTermPtr step)
        : stream_(std::move(stream)), rate_(std::move(rate)), initial_(std::move(initial)), factor_(std::move(factor)),
          step_(std::move(step)) {}
    // "name(" stream ", " rate ", " initial ", " factor ")".
    std::string Text(const char* name) const;
    // The hidden units (dt), (df), (stream), (rate), (factor), (accum) and, when stepwise, (beta) of a
    // new space of cls, each an input of u; the term over them that u computes.
    CompTermPtr Expand(CompUnit& u, ExpansionClass& cls, bool stepwise) const;

    CompTermPtr stream_;
    CompTermPtr rate_;
    CompTermPtr initial_;
    CompTermPtr factor_;
    CompTermPtr step_;
};

// npv: the stream discounted continuously, accumulated by integrals in hidden units of a space
// (npv-N); it resolves to arithmetic over them, not to a reference.
class NpvTerm final : public PresentValueTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    NpvTerm(Key, CompTermPtr stream, CompTermPtr rate, CompTermPtr initial, CompTermPtr factor, CompTermPtr step)
        : PresentValueTerm(std::move(stream), std::move(rate), std::move(initial), std::move(factor), std::move(step)) {}
    static std::shared_ptr<const NpvTerm> Make(CompTermPtr stream, CompTermPtr rate, CompTermPtr initial,
                                               CompTermPtr factor, CompTermPtr step) {
        return New<NpvTerm>(std::move(stream), std::move(rate), std::move(initial), std::move(factor), std::move(step));
    }

    static ExpansionClass& Expansion();
    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return Text("npv"); }
};

// npve: as npv, discounted in steps of 1 + rate * dt per time step.
class NpveTerm final : public PresentValueTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    NpveTerm(Key, CompTermPtr stream, CompTermPtr rate, CompTermPtr initial, CompTermPtr factor, CompTermPtr step)
        : PresentValueTerm(std::move(stream), std::move(rate), std::move(initial), std::move(factor), std::move(step)) {}
    static std::shared_ptr<const NpveTerm> Make(CompTermPtr stream, CompTermPtr rate, CompTermPtr initial,
                                                CompTermPtr factor, CompTermPtr step) {
        return New<NpveTerm>(std::move(stream), std::move(rate), std::move(initial), std::move(factor), std::move(step));
    }

    // The prefix is npv's; the counter is its own.
    static ExpansionClass& Expansion();
    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return Text("npve"); }
};

}  // namespace Tarnwell::Lang::Computations::Terms
