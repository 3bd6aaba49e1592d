#pragma once
#include <exception>
#include <stdexcept>
#include <string>

#include "equation-language/syntax/SyntacticLocation.h"

namespace Tarnwell::Lang::Syntaxis {

// An error of the equation language, from reading tokens to compiling terms, with the location
// of the offending token or term. Kinds of it live in Syntaxis::Exceptions.
class SyntacticException : public std::runtime_error {
public:
    SyntacticException(const std::string& message, SyntacticLocation location)
        : std::runtime_error(message), location_(std::move(location)) {}
    SyntacticException(const std::string& message, std::exception_ptr inner, SyntacticLocation location)
        : std::runtime_error(message), inner_(std::move(inner)), location_(std::move(location)) {}

    const SyntacticLocation& Location() const { return location_; }
    // The error this one wraps, if any.
    const std::exception_ptr& InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
    SyntacticLocation location_;
};

}  // namespace Tarnwell::Lang::Syntaxis
