#include "FoldTesting.h"

// The fold over doubles of the fold tests, compiled once here.
namespace Tarnwell::Lang::Translations::TranslationCompModule {
template TranslationComp<double> fold<Testing::DoubleFold, double, double>(Testing::DoubleFold, double,
                                                                            const TranslationComp<double>&);
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
