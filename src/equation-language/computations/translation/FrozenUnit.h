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
// instead of the unit. Frozen units order as their units do, by creation number. Its expression,
// texts and links live in its snapshot, which made it and frees it. One cache line: a large
// model's records are read again after they have left the cache.
class alignas(64) FrozenUnit final : public Translations::ITranslator<FrozenUnit> {
public:
    FrozenUnit(const CompSnapshot& snapshot, const CompUnit& unit, std::uint32_t index);
    FrozenUnit(const FrozenUnit&) = delete;
    FrozenUnit& operator=(const FrozenUnit&) = delete;

    // The unit, as an identity only: nothing of it is read after the freezing.
    const CompUnit& Unit() const { return *unit_; }
    std::int64_t Number() const { return number_; }
    const CompSnapshot& Snapshot() const { return *snapshot_; }
    std::string_view Text() const { return {names_, textSize_}; }
    std::string ToString() const { return std::string(Text()); }
    std::string EncodedName() const;
    std::string FullName() const { return ToString(); }
    // Inline in CompSnapshot.h, which holds the expressions.
    inline const CompExprPtr& Resolvent() const;
    bool IsInitialUnit() const { return flags_ & InitialUnitFlag; }
    // The unit's initial companion; none when it has none or is an initial unit itself.
    const FrozenUnit* Initial() const { return Link(HasInitial); }
    // For an initial unit, the unit it is the initial of.
    const FrozenUnit* InitialOwner() const { return Link(HasOwner); }
    // Whether that owner's expression is a plain reference.
    bool OwnerReadsReference() const { return flags_ & OwnerReadsReferenceFlag; }
    const FrozenUnit* Parent() const { return Link(HasParent); }
    // A variable the modeller named, not a part of one: a unit with a result name of its own, or
    // one of its domain's root space; its name is EncodedName.
    bool IsVariable() const { return variable_; }
    // The units whose translations are redone when this unit's is replaced.
    std::span<const FrozenUnit* const> Influence() const { return {links_ ? links_ + FixedLinks() : nullptr, influenceSize_}; }

    // The resolved expression's translation; for an initial unit, the start value of it or of the
    // owner's entry.
    CompTranslation GetTranslation(const Translations::TranslationMap<FrozenUnit>& map) const override;
    // Not the derivative of an integral or the input of a delay or smoothing: the integration
    // reads it once per grid point.
    bool KeepsLastPoint() const override;
    // Asks for what translating reads first: at stage 0 the start of the resolved expression, at
    // stage 1, when that has come, the objects the expression reads next. Inline in CompSnapshot.h.
    inline void Prefetch(int stage) const;

    friend std::strong_ordering operator<=>(const FrozenUnit& a, const FrozenUnit& b) { return a.number_ <=> b.number_; }
    friend bool operator==(const FrozenUnit& a, const FrozenUnit& b) { return a.number_ == b.number_; }

private:
    friend class CompSnapshot;

    // The links before the influence list, in this order, each there when its flag is.
    static constexpr std::uint8_t HasInitial = 1, HasOwner = 2, HasParent = 4;
    static constexpr std::uint8_t InitialUnitFlag = 8, OwnerReadsReferenceFlag = 16, EncodedApartFlag = 32;
    // While freezing: it waits to have its links recorded; they are recorded.
    static constexpr std::uint8_t QueuedFlag = 64, LinkedFlag = 128;

    // How many of the links before the influence list are among those of the given flags.
    static int CountLinks(unsigned flags) { return (flags & HasInitial) + ((flags & HasOwner) >> 1) + ((flags & HasParent) >> 2); }
    int FixedLinks() const { return CountLinks(flags_); }
    const FrozenUnit* Link(std::uint8_t which) const { return flags_ & which ? links_[CountLinks(flags_ & (which - 1))] : nullptr; }

    const CompSnapshot* snapshot_;
    const CompUnit* unit_;
    std::int64_t number_;
    // The text, then, when the encoded name differs, its length and the encoded name.
    const char* names_ = nullptr;
    const FrozenUnit* const* links_ = nullptr;
    std::uint32_t index_;
    std::uint32_t textSize_ = 0;
    std::uint32_t influenceSize_ = 0;
    std::uint8_t flags_ = 0;
    bool variable_ = false;
};

}  // namespace Tarnwell::Lang::Computations
