/*
 * Reads lookup tables at translated arguments, and builds, indexes and measures arrays of lookups
 * and of index ranges. The variant case of a lookup decides how it is read: apply picks the table
 * function for that case, and ApplyReading checks the shapes and maps a reading functor over the
 * argument. Array operations on lookups go to the KindArrays templates, while ranges are unwrapped
 * and rewrapped here. The shape queries of a range all pass through RangeItem.
 */
#include "LookupTranslationModule.h"

#include <utility>
#include <vector>

#include "KindArrays.h"
#include "ModelMessages.h"
#include "TranslationCompModule.h"
#include "TranslationException.h"
#include "TranslationValueModule.h"

namespace Tarnwell::Lang::Translations {

namespace {

// One reading of a table, holding the table's shared payload and nothing else.
template <double (TableElement::*Read)(double) const>
struct TableReading {
    // The pointer below is taken from the caller's value, so it outlives that value only because
    // this copy shares the same payload. Keep the two together.
    TranslationValue<TableElement> owner;
    const TableElement* table;
    double operator()(double a) const { return (table->*Read)(a); }
};

template <double (TableElement::*Read)(double) const>
TranslationComp<double> ApplyReading(const TranslationValue<TableElement>& table, const TranslationComp<double>& x) {
    // The table is checked before the argument is looked at.
    if (!table.IsItem() || x.Rank() != 0) throw TranslationException(Messages::ScalarItemExpected);
    // Item() is asked for only after the IsItem() test above.
    return TranslationCompModule::map(TableReading<Read>{table, &table.Item()}, x);
}

TranslationComp<std::int32_t> Constant(std::int32_t value) { return ConstTranslation(TranslationItem(value)); }

// The scalar range of x, after the dimension has been checked.
IndexRange RangeItem(const EnumTranslation& x, std::int32_t dim) {
    // Tested before the range is unwrapped, so a wrong dimension is reported as such whatever x
    // holds.
    if (dim != 0) throw TranslationException(Messages::IllegalRangeDimension);
    return TranslationValueModule::toItem(std::get<RangeTranslation>(x).Value);
}

}  // namespace

namespace TranslationCompModule {

TranslationComp<double> applyTable(const TranslationValue<TableElement>& table, const TranslationComp<double>& x) {
    return ApplyReading<&TableElement::Lookup>(table, x);
}

TranslationComp<double> applyStepwiseTable(const TranslationValue<TableElement>& table,
                                           const TranslationComp<double>& x) {
    return ApplyReading<&TableElement::LookupStepwise>(table, x);
}

}  // namespace TranslationCompModule

namespace LookupTranslationModule {

// The reference returned points into x, so x must outlive it.
const TranslationValue<TableElement>& toTable(const LookupTranslation& x) {
    return Detail::KindArrays::PayloadOf<TableTranslation>(x, Messages::LookupTableExpected);
}

const TranslationValue<TableElement>& toStepwiseTable(const LookupTranslation& x) {
    return Detail::KindArrays::PayloadOf<StepwiseTableTranslation>(x, Messages::StepwiseLookupTableExpected);
}

// Only the variant cases are compared, not the tables or their ranks.
const LookupTranslation& sift(const LookupTranslation& x, const LookupTranslation& y) {
    return Detail::KindArrays::sift(x, y);
}

LookupTranslation arr(std::int32_t startIndex, std::span<const LookupTranslation> xs) {
    return Detail::KindArrays::arr(startIndex, xs);
}

LookupTranslation nth(const LookupTranslation& x, std::int32_t index) { return Detail::KindArrays::nth(x, index); }

// With no indices the result is a copy of x.
LookupTranslation nths(const LookupTranslation& x, std::span<const std::int32_t> indices) {
    return Detail::KindArrays::nths(x, indices);
}

TranslationComp<double> apply(const LookupTranslation& x, const TranslationComp<double>& arg) {
    if (const auto* table = std::get_if<TableTranslation>(&x)) return TranslationCompModule::applyTable(table->Value, arg);
    // Whatever is not interpolated is taken to be stepwise; with a third case in the variant,
    // std::get would throw std::bad_variant_access here.
    return TranslationCompModule::applyStepwiseTable(std::get<StepwiseTableTranslation>(x).Value, arg);
}

std::int32_t card(const LookupTranslation& x) { return Detail::KindArrays::card(x); }

}  // namespace LookupTranslationModule

namespace EnumTranslationModule {

EnumTranslation arr(std::int32_t startIndex, std::span<const EnumTranslation> xs) {
    if (xs.empty()) throw TranslationException(Messages::ZeroLength);
    std::vector<TranslationValue<IndexRange>> values;
    values.reserve(xs.size());
    for (const EnumTranslation& x : xs) values.push_back(std::get<RangeTranslation>(x).Value);
    return RangeTranslation{TranslationValueModule::arr<IndexRange>(startIndex, values)};
}

EnumTranslation nths(const EnumTranslation& x, std::span<const std::int32_t> indices) {
    EnumTranslation result = x;
    // Each index selects within the result of the one before: {2, 5} takes the element at index 2,
    // then the element at index 5 of that.
    for (std::int32_t index : indices)
        result = RangeTranslation{TranslationValueModule::nth(std::get<RangeTranslation>(result).Value, index)};
    return result;
}

TranslationComp<std::int32_t> lengthByDim(const EnumTranslation& x, std::int32_t dim) {
    auto [low, high] = RangeItem(x, dim);
    // Both ends count: low 3 and high 7 give 7 - 3 + 1 = 5, and high one below low gives 0. The
    // arithmetic wraps, so the full 32-bit range gives -1 + 1 = 0.
    return Constant(Checked::WrapAdd(Checked::WrapSub(high, low), 1));
}

TranslationComp<std::int32_t> lowByDim(const EnumTranslation& x, std::int32_t dim) {
    return Constant(RangeItem(x, dim).first);
}

TranslationComp<std::int32_t> highByDim(const EnumTranslation& x, std::int32_t dim) {
    return Constant(RangeItem(x, dim).second);
}

// The forms without a dimension pass 0, so the dimension test in RangeItem cannot fail for them.
TranslationComp<std::int32_t> length(const EnumTranslation& x) { return lengthByDim(x, 0); }
TranslationComp<std::int32_t> low(const EnumTranslation& x) { return lowByDim(x, 0); }
TranslationComp<std::int32_t> high(const EnumTranslation& x) { return highByDim(x, 0); }

}  // namespace EnumTranslationModule

}  // namespace Tarnwell::Lang::Translations
