#pragma once
#include <cstdint>
#include <memory>
#include <variant>

#include "platform/NumberText.h"

namespace Simulation::Quendel::Results {

// The kinds of formatting object a format provider can be asked for.
enum class FormatKind : std::int32_t { Number = 0, ResultId = 1, ResultTypeId = 2, Experiment = 3 };

class IFormatProvider;

// What a provider gives for a kind: nothing, number symbols, or a provider object (the result
// format information or the experiment's format provider).
using FormatObject = std::variant<std::monostate, const Tarnwell::NumberText::NumberFormat*, const IFormatProvider*>;

// A source of formatting objects, chained from the experiment down to the culture.
class IFormatProvider {
public:
    virtual ~IFormatProvider() = default;
    virtual FormatObject GetFormat(FormatKind kind) const = 0;
};

// A culture as a format provider: it answers number requests only. The system's own texts are
// culture-invariant whatever the user's locale, so the current culture is the invariant one.
class CultureFormat final : public IFormatProvider {
public:
    explicit CultureFormat(Tarnwell::NumberText::NumberFormat number) : number_(std::move(number)) {}
    FormatObject GetFormat(FormatKind kind) const override;
    const Tarnwell::NumberText::NumberFormat& Number() const { return number_; }

    static std::shared_ptr<const CultureFormat> Current();

private:
    Tarnwell::NumberText::NumberFormat number_;
};

namespace FormatProviderModule {
// The number symbols of a provider; those of the current culture when the provider is absent or
// gives none.
const Tarnwell::NumberText::NumberFormat& NumberFormatOf(const IFormatProvider* provider);
// The provider object a provider gives for kind, or nullptr.
const IFormatProvider* ProviderOf(const IFormatProvider& provider, FormatKind kind);
}  // namespace FormatProviderModule

}  // namespace Simulation::Quendel::Results
