/*
 * Builds each arrival stream as one library call over argument trees that the caller has already
 * made. The random streams go through one helper to the extra stream module and differ only in
 * method name and parameters, while taking from a stream and the empty stream use the basic stream
 * module. No value is checked here, so a condition such as min lying below max is left to whoever
 * supplies the arguments.
 */
#include "equation-language/generators/blocks/StreamGenerators.h"

#include <string>

#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/blocks/BlockCode.h"

namespace Tarnwell::Lang::Computations::Generators {
namespace {

// The order inside the braces is the order in the generated call, so callers list the arguments as
// the library method expects them.
const Expr* Extra(CodeArena& arena, std::string_view method, std::initializer_list<const Expr*> arguments) {
    return arena.Invoke(BlockCode::Module(arena, TypeNames::StreamExtraModule), method, arguments);
}

}  // namespace

const Expr* RandomStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* min, const Expr* max) {
    return Extra(arena, "RandomUniformMap", {min, max});
}

const Expr* RandomIntStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* min, const Expr* max) {
    return Extra(arena, "RandomUniformIntMap", {min, max});
}

const Expr* TriangularStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* min, const Expr* median,
                                                      const Expr* max) {
    return Extra(arena, "RandomTriangularMap", {min, median, max});
}

const Expr* NormalStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* mean, const Expr* deviation) {
    return Extra(arena, "RandomNormalMap", {mean, deviation});
}

const Expr* ExponentialStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* mean) {
    return Extra(arena, "RandomExponentialMap", {mean});
}

const Expr* ErlangStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* scale, const Expr* shape) {
    return Extra(arena, "RandomErlangMap", {scale, shape});
}

const Expr* PoissonStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* mean) {
    return Extra(arena, "RandomPoissonMap", {mean});
}

const Expr* BinomialStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* probability, const Expr* trials) {
    return Extra(arena, "RandomBinomialMap", {probability, trials});
}

// The operands arrive as stream, count and leave as count, stream: the first 10 arrivals of s
// become Take(10, s).
const Expr* TakeStreamGenerator::EvaluateStream(CodeArena& arena, const Expr* stream, const Expr* count) {
    return arena.Invoke(BlockCode::Module(arena, TypeNames::StreamModule), "Take", {count, stream});
}

// With no argument to infer the element type from, the type is written into the method name as
// text.
const Expr* EmptyStreamGenerator::EvaluateStream(CodeArena& arena) {
    return arena.Invoke(BlockCode::Module(arena, TypeNames::StreamModule),
                        "Empty<" + BlockCode::TypeText(arena, BlockCode::ArrivalType(arena)) + ">", {});
}

}  // namespace Tarnwell::Lang::Computations::Generators
