/*
 * Turns a caught exception into its message and a readable type name and prints both to standard
 * error. Guarded ends in ReportError, which swallows its own failures so that reporting cannot
 * throw either.
 */
#include "user-interface/UiGuard.h"

#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Tarnwell::UI::Utils {

namespace {

std::string TypeName(const std::type_info* type) {
    if (!type) return "unknown";
    int status = 0;
    // The demangled name is allocated with malloc, so std::free releases it. If demangling fails,
    // the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

}  // namespace

ErrorDescription DescribeError(std::exception_ptr error) {
    std::string message = "Unknown error";
    const std::type_info* type = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
        // The current type can only be asked for inside the handler; the type_info itself outlives
        // the exception.
        type = abi::__cxa_current_exception_type();
    } catch (...) {
        type = abi::__cxa_current_exception_type();
    }
    return {std::move(message), TypeName(type)};
}

std::string ErrorLines(std::exception_ptr error) {
    ErrorDescription d = DescribeError(error);
    return "\n" + d.message + "\n" + d.type + "\n";
}

void ReportError(const char* where, std::exception_ptr error) noexcept {
    try {
        std::fputs(ErrorLines(error).c_str(), stderr);
        (void)where;
    } catch (...) {
    }
}

}  // namespace Tarnwell::UI::Utils
