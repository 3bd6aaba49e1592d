#pragma once
#include <variant>

#include "Translation.h"

namespace Tarnwell::Lang::Translations {

// The definition has this translation.
struct SomeTranslation {
    Translation Value;
};
// The definition has no translation.
struct NoneTranslation {};
// The definition is an index range over which arrayed definitions are built, not a value.
struct IndexTranslation {
    Translation Value;
};

// The result of translating one definition.
struct TranslationOption : std::variant<SomeTranslation, NoneTranslation, IndexTranslation> {
    using variant::variant;
    // Out of line for the same reason as Translation's.
    TranslationOption() = default;
    TranslationOption(const TranslationOption&);
    TranslationOption(TranslationOption&&) noexcept;
    TranslationOption& operator=(const TranslationOption&);
    TranslationOption& operator=(TranslationOption&&) noexcept;
    ~TranslationOption();

    // The one absent translation, shared by the whole system.
    static const TranslationOption& None();
};

}  // namespace Tarnwell::Lang::Translations
