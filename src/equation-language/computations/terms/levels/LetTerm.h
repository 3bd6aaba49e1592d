#pragma once
#include <functional>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A value that a body reads in more than one place. Inside a discrete space the value goes to a
// hidden unit "(value)" of a discrete space (let-N) and the body reads that unit wherever it
// names the value, so a run computes it once per grid point; elsewhere, and in the initial form,
// the body reads the value in place. Its text is the body's over the value in place.
class LetTerm final : public PrecompiledTerm {
public:
    using Body = std::function<CompTermPtr(const CompTermPtr& value)>;

    TARNWELL_LANG_ACCEPT_TERM
    LetTerm(Key, CompTermPtr value, Body body)
        : value_(std::move(value)), body_(std::move(body)), inPlace_(body_(value_)) {}
    static std::shared_ptr<const LetTerm> Make(CompTermPtr value, Body body) {
        return New<LetTerm>(std::move(value), std::move(body));
    }

    const CompTermPtr& Value() const { return value_; }
    // The body over the value itself.
    const CompTermPtr& InPlace() const { return inPlace_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return TextOf(inPlace_); }

private:
    CompTermPtr value_;
    Body body_;
    CompTermPtr inPlace_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
