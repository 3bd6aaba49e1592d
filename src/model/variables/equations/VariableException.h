#pragma once
#include <exception>
#include <stdexcept>

#include "equation-language/syntax/SyntacticException.h"

namespace Tarnwell::Names::Variables {

// A syntax or compile error of an equation text, as the equation keeps it: the language's error
// with " (position: N)" appended, N being the character offset of the error in the text. The
// language's error stays reachable, for its location.
class VariableException : public std::runtime_error {
public:
    explicit VariableException(const Lang::Syntaxis::SyntacticException& error);

    const Lang::Syntaxis::SyntacticException& Error() const { return error_; }
    const Lang::Syntaxis::SyntacticLocation& Location() const { return error_.Location(); }
    const std::exception_ptr& InnerException() const { return inner_; }

private:
    Lang::Syntaxis::SyntacticException error_;
    std::exception_ptr inner_;
};

}  // namespace Tarnwell::Names::Variables
