#pragma once
#include <functional>
#include <string>

#include "Tarnwell.Lang.Translations/TranslationCompModule.h"

// The fold tests pass their functions through these two types, so that every test unit shares the
// two instantiations of fold made once in FoldTestingDouble.cpp and FoldTestingText.cpp instead of
// compiling its own for every lambda.
namespace Tarnwell::Lang::Translations::Testing {
using DoubleFold = std::function<double(double, double)>;
using TextFold = std::function<std::string(const std::string&, double)>;
}  // namespace Tarnwell::Lang::Translations::Testing

namespace Tarnwell::Lang::Translations::TranslationCompModule {
extern template TranslationComp<double> fold<Testing::DoubleFold, double, double>(Testing::DoubleFold, double,
                                                                                   const TranslationComp<double>&);
extern template TranslationComp<std::string> fold<Testing::TextFold, std::string, double>(
    Testing::TextFold, std::string, const TranslationComp<double>&);
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
