#pragma once
#include <cstdint>
#include <span>

#include "Tarnwell.Lang.Translations/ArrayModule.h"
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"

// The working functions over translations of any kind: arrays, their bounds, and the aggregates.
namespace Tarnwell::Lang::Translations::TranslationModule {

// first, converted to the common kind of the two where that kind is wider: among boolean, integer
// and double the wider wins, except that a constant scalar integer second leaves first alone;
// every other kind combines only with itself ("Cannot combine values of different types.").
Translation Sift(const Translation& first, const Translation& second);

// The items as an array one rank higher from startIndex, of the kind their Sift fold finds, every
// item converted to it (the levelled kinds brought to their common level).
Translation Arr(std::int32_t startIndex, std::span<const Translation> items);
// The element the indices select, one per dimension, outermost first. The indices join the
// array's Sift fold: a non-constant integer index makes a boolean array integer, a double index
// makes the result a double (the index rounded). The levelled kinds select at the common level
// of the array and the indices; other kinds take constant scalar integers only.
Translation Nths(const Translation& array, std::span<const Translation> indices);

// The value at the start of the run, and the value sampled at the integration time points; kinds
// without a level are returned unchanged.
Translation Init(const Translation& x);
Translation Discrete(const Translation& x);

// The bounds of the first dimension, or of dimension dim (0 the outermost), as constant integers,
// whatever the level; lookup tables have none ("Not supported for tables.").
Translation Length(const Translation& x);
Translation Low(const Translation& x);
Translation High(const Translation& x);
Translation LengthByDim(const Translation& x, std::int32_t dim);
Translation LowByDim(const Translation& x, std::int32_t dim);
Translation HighByDim(const Translation& x, std::int32_t dim);
// The number of elements over all dimensions: 1 for a scalar.
std::int32_t Card(const Translation& x);

// The aggregates: of no argument, the double start value; of one, every element of that scalar or
// array folded at its level (a boolean read as an integer); of several scalars, the arguments in
// turn at the highest of their levels, as integers unless one is a double. Min and Max of doubles
// give NaN when either value is; of the two zeros Min gives -0.0 and Max +0.0.
Translation Min(std::span<const Translation> arguments);
Translation Max(std::span<const Translation> arguments);
Translation Sum(std::span<const Translation> arguments);
Translation Prod(std::span<const Translation> arguments);
// The double Sum divided by the element count of one argument, or by the number of arguments; of
// no argument, 0.0.
Translation Mean(std::span<const Translation> arguments);

// The named output of a definition in its run: the values of the levelled kinds below the
// transact level (a boolean recorded as 1 and 0), an entity's own source, and the empty object
// source for everything else.
ResultSource ResultSource(const ResultName& name, const Translation& x, const ResultId& id);

}  // namespace Tarnwell::Lang::Translations::TranslationModule
