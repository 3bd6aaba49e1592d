#pragma once

// The eight random distributions of the equation language, one line each: the base name of their
// members, the name of the draw in the engine (the generator's Next<Draw>, the memoised
// DynamicsModule::MemoRandom<Draw>, the stream StreamExtraModule::Random<Draw>Map), the number of
// parameters and their names. Each becomes four members of TranslationModule and of
// TranslationOptionModule: <Base>, <Base>Param, <Base>BlockExpression and <Base>Stream.
#define TARNWELL_RANDOM_DISTRIBUTIONS(X)                     \
    X(Random, Uniform, 2, (minimum, maximum))                \
    X(RandomInt, UniformInt, 2, (minimum, maximum))          \
    X(Triangular, Triangular, 3, (minimum, median, maximum)) \
    X(Normal, Normal, 2, (mean, deviation))                  \
    X(Exponential, Exponential, 1, (mean))                   \
    X(Erlang, Erlang, 2, (beta, m))                          \
    X(Poisson, Poisson, 1, (mean))                           \
    X(Binomial, Binomial, 2, (probability, trials))

// The names of a line without their parentheses.
#define TARNWELL_RANDOM_NAMES(...) __VA_ARGS__
#define TARNWELL_RANDOM_APPLY(m, args) m args
#define TARNWELL_RANDOM_PARAMETERS_1(T, a) T a
#define TARNWELL_RANDOM_PARAMETERS_2(T, a, b) T a, T b
#define TARNWELL_RANDOM_PARAMETERS_3(T, a, b, c) T a, T b, T c
// The parameter list of a line with every parameter of type T.
#define TARNWELL_RANDOM_PARAMETERS(N, T, Names) \
    TARNWELL_RANDOM_APPLY(TARNWELL_RANDOM_PARAMETERS_##N, (T, TARNWELL_RANDOM_NAMES Names))

// The declarations of the four members of a line, their operands of type T and results of type R.
#define TARNWELL_RANDOM_DECLARE_MEMBERS(R, T, Base, Draw, N, Names)            \
    R Base(TARNWELL_RANDOM_PARAMETERS(N, T, Names));                          \
    R Base##Param(TARNWELL_RANDOM_PARAMETERS(N, T, Names));                   \
    R Base##BlockExpression(TARNWELL_RANDOM_PARAMETERS(N, T, Names));         \
    R Base##Stream(TARNWELL_RANDOM_PARAMETERS(N, T, Names));
