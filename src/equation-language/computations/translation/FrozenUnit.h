#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell.Lang.Translations/ITranslator.h"
#include "equation-language/computations/CompExpr.h"

namespace Tarnwell::Lang::Computations {

class CompSnapshot;

// One unit as a translation of its domain saw it, immutable: what the translator and the runs read
// instead of the unit. Frozen units order as their units do, by creation number.
class FrozenUnit final : public Translations::ITranslator<FrozenUnit> {
public:
    FrozenUnit(const CompSnapshot& snapshot, const CompUnit& unit);
    FrozenUnit(const FrozenUnit&) = delete;
    FrozenUnit& operator=(const FrozenUnit&) = delete;

    // The unit, as an identity only: nothing of it is read after the freezing.
    const CompUnit& Unit() const { return *unit_; }
    std::int64_t Number() const { return number_; }
    const CompSnapshot& Snapshot() const { return *snapshot_; }
    const std::string& ToString() const { return text_; }
    const std::string& EncodedName() const { return encodedName_; }
    const std::string& FullName() const { return text_; }
    const CompExprPtr& Resolvent() const { return resolvent_; }
    bool IsInitialUnit() const { return initialUnit_; }
    // The unit's initial companion; none when it has none or is an initial unit itself.
    const FrozenUnit* Initial() const { return initial_; }
    // For an initial unit, the unit it is the initial of.
    const FrozenUnit* InitialOwner() const { return owner_; }
    const FrozenUnit* Parent() const { return parent_; }
    // The units whose translations are redone when this unit's is replaced.
    const std::vector<const FrozenUnit*>& Influence() const { return influence_; }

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
    std::string text_;
    std::string encodedName_;
    CompExprPtr resolvent_;
    bool initialUnit_;
    bool ownerReadsReference_ = false;
    bool linked_ = false;  // while freezing: its links are recorded
    const FrozenUnit* initial_ = nullptr;
    const FrozenUnit* owner_ = nullptr;
    const FrozenUnit* parent_ = nullptr;
    std::vector<const FrozenUnit*> influence_;
};

}  // namespace Tarnwell::Lang::Computations
