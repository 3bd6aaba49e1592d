#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The eight random distributions of the language, one line each: the distribution's class word,
// its reserved name, the text that opens its plain term, the name prefix of its stream spaces and
// its number of parameters. Each line gives four expression classes (the time-varying, parameter,
// block and stream forms) and four term classes.
#define TARNWELL_LANG_RANDOM_FAMILY(X)                                        \
    X(Random, "random", "random (", "(random-stream-", 2)                      \
    X(RandomInt, "randomInt", "randomInt(", "(random-int-stream-", 2)          \
    X(Triangular, "triangular", "triangular(", "(triangular-stream-", 3)       \
    X(Normal, "normal", "normal (", "(normal-stream-", 2)                      \
    X(Exponential, "exponential", "exponential(", "(exponential-stream-", 1)   \
    X(Erlang, "erlang", "erlang(", "(erlang-stream-", 2)                       \
    X(Poisson, "poisson", "poisson (", "(poisson-stream-", 1)                  \
    X(Binomial, "binomial", "binomial (", "(binomial-stream-", 2)

namespace Tarnwell::Lang::Computations {

// When a number is drawn: at every integration point, once per run, once per transact, or as
// the delays of a stream of arrivals.
enum class RandomForm { Plain, Param, Block, Stream };

// One tag per distribution, with the data of its line.
namespace Distributions {
#define TARNWELL_LANG_RANDOM_TAG(Base, WordText, PlainTermText, StreamSpacePrefix, N) \
    struct Base {                                                                     \
        static constexpr std::size_t Arity = N;                                       \
        static constexpr std::string_view Word = WordText;                            \
        static constexpr std::string_view PlainText = PlainTermText;                  \
        static constexpr const char* StreamPrefix = StreamSpacePrefix;                \
    };
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_TAG)
#undef TARNWELL_LANG_RANDOM_TAG
}  // namespace Distributions

// The text of D's parameter, block or stream form over its parameters' texts joined by ", ";
// the plain form's texts differ between the term and the expression.
template <typename D>
std::string FormText(RandomForm form, const std::string& parameters) {
    std::string word(D::Word);
    switch (form) {
    case RandomForm::Param: return word + "Param(" + parameters + ")";
    case RandomForm::Block: return word + "(" + parameters + ")";
    case RandomForm::Stream: return "Stream." + word + "(" + parameters + ")";
    case RandomForm::Plain: break;
    }
    return std::string(D::PlainText) + parameters + ")";
}

}  // namespace Tarnwell::Lang::Computations
