#pragma once
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Tarnwell.Lang.Translations/ITranslator.h"
#include "equation-language/computations/CompExpr.h"

namespace Tarnwell::Lang::Computations {

class CompSnapshot;

// One unit as a translation of its domain saw it, immutable: what the translator and the runs read
// instead of the unit. Frozen units order as their units do, by creation number. Its texts and
// links live in its snapshot, which made it and frees it.
class FrozenUnit final : public Translations::ITranslator<FrozenUnit> {
public:
    // The texts must outlive the frozen unit: the snapshot keeps them.
    FrozenUnit(const CompSnapshot& snapshot, const CompUnit& unit, std::string_view text, std::string_view encodedName);
    FrozenUnit(const FrozenUnit&) = delete;
    FrozenUnit& operator=(const FrozenUnit&) = delete;

    // The unit, as an identity only: nothing of it is read after the freezing.
    const CompUnit& Unit() const { return *unit_; }
    std::int64_t Number() const { return number_; }
    const CompSnapshot& Snapshot() const { return *snapshot_; }
    std::string_view Text() const { return {text_, textSize_}; }
    std::string ToString() const { return std::string(Text()); }
    std::string EncodedName() const { return std::string(encodedName_, encodedSize_); }
    std::string FullName() const { return ToString(); }
    const CompExprPtr& Resolvent() const { return resolvent_; }
    bool IsInitialUnit() const { return initialUnit_; }
    // The unit's initial companion; none when it has none or is an initial unit itself.
    const FrozenUnit* Initial() const { return initial_; }
    // For an initial unit, the unit it is the initial of.
    const FrozenUnit* InitialOwner() const { return owner_; }
    const FrozenUnit* Parent() const { return parent_; }
    // The units whose translations are redone when this unit's is replaced.
    std::span<const FrozenUnit* const> Influence() const { return {influence_, influenceSize_}; }

    // The resolved expression's translation; for an initial unit, the start value of it or of the
    // owner's entry.
    CompTranslation GetTranslation(const Translations::TranslationMap<FrozenUnit>& map) const override;

    friend std::strong_ordering operator<=>(const FrozenUnit& a, const FrozenUnit& b) { return a.number_ <=> b.number_; }
    friend bool operator==(const FrozenUnit& a, const FrozenUnit& b) { return a.number_ == b.number_; }

private:
    friend class CompSnapshot;

    const CompSnapshot* snapshot_;
    const CompUnit* unit_;
    std::int64_t number_;
    CompExprPtr resolvent_;
    const char* text_;
    const char* encodedName_;
    const FrozenUnit* const* influence_ = nullptr;
    const FrozenUnit* initial_ = nullptr;
    const FrozenUnit* owner_ = nullptr;
    const FrozenUnit* parent_ = nullptr;
    std::uint32_t textSize_;
    std::uint32_t encodedSize_;
    std::uint32_t influenceSize_ = 0;
    bool initialUnit_;
    bool ownerReadsReference_ = false;
    bool linked_ = false;  // while freezing: its links are recorded
};

}  // namespace Tarnwell::Lang::Computations
