/*
 * Answers requests for formatting objects and falls back to the invariant culture when a provider
 * has no number symbols. The answers are non-owning pointers, so the provider must outlive what it
 * gave.
 */
#include "FormatProvider.h"

namespace Simulation::Quendel::Results {

FormatObject CultureFormat::GetFormat(FormatKind kind) const {
    if (kind == FormatKind::Number) return &number_;
    return std::monostate{};
}

std::shared_ptr<const CultureFormat> CultureFormat::Current() {
    // The static keeps this one culture until program exit, so the reference NumberFormatOf
    // returns as its fallback does not dangle.
    static const auto current = std::make_shared<const CultureFormat>(Tarnwell::NumberText::NumberFormat::Invariant());
    return current;
}

namespace FormatProviderModule {

const Tarnwell::NumberText::NumberFormat& NumberFormatOf(const IFormatProvider* provider) {
    if (provider) {
        FormatObject o = provider->GetFormat(FormatKind::Number);
        if (auto* number = std::get_if<const Tarnwell::NumberText::NumberFormat*>(&o); number && *number) return **number;
    }
    return CultureFormat::Current()->Number();
}

const IFormatProvider* ProviderOf(const IFormatProvider& provider, FormatKind kind) {
    FormatObject o = provider.GetFormat(kind);
    // The pointer held in the variant may itself be null, which reads the same as no provider.
    if (auto* p = std::get_if<const IFormatProvider*>(&o)) return *p;
    return nullptr;
}

}  // namespace FormatProviderModule

}  // namespace Simulation::Quendel::Results
