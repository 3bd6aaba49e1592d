/*
 * Reads a captured exception by rethrowing it and catching it again, since an exception_ptr gives
 * no direct access to its object. An empty pointer gives an empty string. What does not derive
 * from std::exception carries no message, so one form answers with a fixed sentence and the other
 * with the type name alone.
 */
#include "ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Simulation::Quendel::Experiments {

namespace {

std::string Demangle(const std::type_info* type) {
    if (!type) return "unknown exception";
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

}  // namespace

std::string ExceptionMessage(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "An unknown error has occurred.";
    }
}

std::string ExceptionFullText(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return Demangle(&typeid(x)) + ": " + x.what();
    } catch (...) {
        return Demangle(abi::__cxa_current_exception_type());
    }
}

void WriteLine(std::FILE* stream, const std::string& line) {
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace Simulation::Quendel::Experiments
