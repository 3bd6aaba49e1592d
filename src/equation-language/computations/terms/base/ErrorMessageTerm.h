#pragma once
#include "ComputationTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// A context error found while resolving, carried as a term: its signal has the type Error, so
// the unit that holds it becomes ill-typed instead of failing.
class ErrorMessageTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    ErrorMessageTerm(Key, std::string message) : message_(std::move(message)) {}
    static std::shared_ptr<const ErrorMessageTerm> Make(std::string message) {
        return New<ErrorMessageTerm>(std::move(message));
    }

    const std::string& Message() const { return message_; }

    CompTermPtr GetInitial(CompUnit&) const override { return Self(); }
    CompTermPtr GetResolvent(CompUnit&) const override { return Self(); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return "errorMessage(\"" + message_ + "\")"; }

private:
    std::string message_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
