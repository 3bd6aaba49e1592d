#include "FoldTesting.h"

// The fold of doubles into a text of the fold tests, compiled once here.
namespace Tarnwell::Lang::Translations::TranslationCompModule {
template TranslationComp<std::string> fold<Testing::TextFold, std::string, double>(Testing::TextFold, std::string,
                                                                                    const TranslationComp<double>&);
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
