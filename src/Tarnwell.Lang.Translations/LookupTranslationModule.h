#pragma once
#include <cstdint>
#include <span>

#include "Translation.h"
#include "TranslationComp.h"

namespace Tarnwell::Lang::Translations {

// Reading a lookup table at a translated argument (TranslationComp.applyTable and
// applyStepwiseTable): the table must be a scalar item, the argument a scalar at any level. A
// constant argument is looked up at once; at other levels each evaluation looks it up.
namespace TranslationCompModule {
TranslationComp<double> applyTable(const TranslationValue<TableElement>& table, const TranslationComp<double>& x);
TranslationComp<double> applyStepwiseTable(const TranslationValue<TableElement>& table,
                                           const TranslationComp<double>& x);
}  // namespace TranslationCompModule

// Lookup tables, read by interpolation or stepwise.
namespace LookupTranslationModule {

// The tables of an interpolated lookup; a stepwise one is refused.
const TranslationValue<TableElement>& toTable(const LookupTranslation& x);
// The tables of a stepwise lookup; an interpolated one is refused.
const TranslationValue<TableElement>& toStepwiseTable(const LookupTranslation& x);
// x, when y is read the same way.
const LookupTranslation& sift(const LookupTranslation& x, const LookupTranslation& y);
// An array one rank higher of lookups all read the same way.
LookupTranslation arr(std::int32_t startIndex, std::span<const LookupTranslation> xs);
LookupTranslation nth(const LookupTranslation& x, std::int32_t index);
LookupTranslation nths(const LookupTranslation& x, std::span<const std::int32_t> indices);
// The table read at the argument, by interpolation or stepwise as x says.
TranslationComp<double> apply(const LookupTranslation& x, const TranslationComp<double>& arg);
// The number of tables: 1 for one table.
std::int32_t card(const LookupTranslation& x);

}  // namespace LookupTranslationModule

// Index ranges (low, high) of arrayed definitions.
namespace EnumTranslationModule {

EnumTranslation arr(std::int32_t startIndex, std::span<const EnumTranslation> xs);
EnumTranslation nths(const EnumTranslation& x, std::span<const std::int32_t> indices);
// Of a scalar range: the constant high - low + 1, low, or high.
TranslationComp<std::int32_t> length(const EnumTranslation& x);
TranslationComp<std::int32_t> low(const EnumTranslation& x);
TranslationComp<std::int32_t> high(const EnumTranslation& x);
// The same; a range has only the dimension 0.
TranslationComp<std::int32_t> lengthByDim(const EnumTranslation& x, std::int32_t dim);
TranslationComp<std::int32_t> lowByDim(const EnumTranslation& x, std::int32_t dim);
TranslationComp<std::int32_t> highByDim(const EnumTranslation& x, std::int32_t dim);

}  // namespace EnumTranslationModule

}  // namespace Tarnwell::Lang::Translations
