#pragma once
#include <string_view>

#include "equation-language/generators/code/CodeModel.h"

// The block constructs as calls of the simulation library. Each builds a new tree from the code
// of its arguments: numbers as the type the construct needs, resources as their reference cells,
// chains and blocks as their own code.
namespace Tarnwell::Lang::Computations::Generators {

using Code::CodeArena;
using Code::Expr;

namespace AdvanceBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* delay);
}
namespace AssembleBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* count);
}
namespace AssignBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, std::string_view attribute, const Expr* value);
}
namespace ComposeBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* first, const Expr* second);
}
namespace DepartBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* queue, const Expr* count);
}
namespace EnterBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* storage, const Expr* count);
}
namespace GatherBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* count);
}
namespace IdentityBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena);
}
namespace LeaveBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* storage, const Expr* count);
}
namespace MatchChainBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* chain);
}
namespace PreemptBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* facility, const Expr* priorityMode, const Expr* removalMode);
// The variant that sends a removed transact to transfer, its remaining time kept in attribute.
const Expr* EvaluateBlock(CodeArena& arena, const Expr* facility, const Expr* priorityMode, const Expr* removalMode,
                          const Expr* transfer, std::string_view attribute);
}  // namespace PreemptBlockGenerator
namespace PriorityBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* priority);
}
namespace QueueBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* queue, const Expr* count);
}
namespace ReleaseBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* facility);
}
namespace ReturnBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* facility);
}
namespace SeizeBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* facility);
}
namespace RunBlockGenerator {
const Expr* EvaluateAction(CodeArena& arena, const Expr* generatorBlock, const Expr* chain);
}
namespace SelectBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* condition, const Expr* thenChain, const Expr* elseChain);
}
namespace SplitBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* count, const Expr* chain);
}
namespace StreamGeneratorBlockGenerator {
const Expr* EvaluateGeneratorBlock(CodeArena& arena, const Expr* stream);
}
namespace TerminateBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena);
}
namespace TransferBlockGenerator {
const Expr* EvaluateBlock(CodeArena& arena, const Expr* chain);
}

}  // namespace Tarnwell::Lang::Computations::Generators
