#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell::Lang::Translations {

// The error of translation. It carries its message and nothing else.
class TranslationException : public std::runtime_error {
public:
    explicit TranslationException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Tarnwell::Lang::Translations
