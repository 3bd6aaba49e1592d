#pragma once
#include <stdexcept>
#include <string>

#include "equation-language/computations/CompExpr.h"

namespace Tarnwell::Lang::Computations::Exceptions {

// An error of the computation graph about one of its units, expressions or terms.
class CompException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A forbidden operation on a unit, such as an edit of a built-in unit.
class InvalidUnitException : public CompException {
public:
    InvalidUnitException(CompUnit& unit, const std::string& message) : CompException(message), unit_(&unit) {}
    CompUnit& Unit() const { return *unit_; }

private:
    CompUnit* unit_;
};

// An expression that cannot serve where it is used.
class InvalidExprException : public CompException {
public:
    InvalidExprException(CompExprPtr expr, const std::string& message) : CompException(message), expr_(std::move(expr)) {}
    const CompExprPtr& Expr() const { return expr_; }

private:
    CompExprPtr expr_;
};

// A term that cannot serve where it is used.
class InvalidTermException : public CompException {
public:
    InvalidTermException(CompTermPtr term, const std::string& message) : CompException(message), term_(std::move(term)) {}
    const CompTermPtr& Term() const { return term_; }

private:
    CompTermPtr term_;
};

}  // namespace Tarnwell::Lang::Computations::Exceptions
