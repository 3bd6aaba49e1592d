#pragma once
#include "equation-language/generators/code/CodeModel.h"

// The arrival streams as calls of the simulation library, over the code of their arguments: the
// random streams take only their distribution's parameters (the library draws the delays).
namespace Tarnwell::Lang::Computations::Generators {

using Code::CodeArena;
using Code::Expr;

namespace RandomStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* min, const Expr* max);
}
namespace RandomIntStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* min, const Expr* max);
}
namespace TriangularStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* min, const Expr* median, const Expr* max);
}
namespace NormalStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* mean, const Expr* deviation);
}
namespace ExponentialStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* mean);
}
namespace ErlangStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* scale, const Expr* shape);
}
namespace PoissonStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* mean);
}
namespace BinomialStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena, const Expr* probability, const Expr* trials);
}
namespace TakeStreamGenerator {
// The count comes first in the library call.
const Expr* EvaluateStream(CodeArena& arena, const Expr* stream, const Expr* count);
}
namespace EmptyStreamGenerator {
const Expr* EvaluateStream(CodeArena& arena);
}

}  // namespace Tarnwell::Lang::Computations::Generators
