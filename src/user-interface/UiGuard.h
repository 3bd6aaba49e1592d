#pragma once
#include <exception>
#include <string>
#include <utility>

namespace Tarnwell::UI::Utils {

// What an error says and the name of its type ("Unknown error" for one that is not a
// std::exception; "unknown" when even the type cannot be told).
struct ErrorDescription {
    std::string message;
    std::string type;
};
ErrorDescription DescribeError(std::exception_ptr error);

// The three lines of an error report: an empty line, the message, and the error's type (C++
// has no stack trace to give).
std::string ErrorLines(std::exception_ptr error);

// Writes an error that reached a user interface entry point to standard error: an empty line,
// the message and the error's type. where is for the reader of the code only.
void ReportError(const char* where, std::exception_ptr error) noexcept;

// Runs fn at an entry point of the event loop (a slot, an event handler, a posted call) so that
// no exception goes further: what escapes is reported and dropped.
template <class F>
void Guarded(const char* where, F&& fn) noexcept {
    try {
        std::forward<F>(fn)();
    } catch (...) {
        ReportError(where, std::current_exception());
    }
}

}  // namespace Tarnwell::UI::Utils
