/*
 * Builds the library calls of the transact blocks from the code trees of their operands. Steps
 * that hold, queue, seize or otherwise act for the transact are one call wrapped by ProcessStep,
 * some of them through UnitStep first. Assign, Select and Split instead render their trees to C#
 * text and hand it to DelegateBlock as a lambda body. Compose, Identity, Terminate and Transfer do
 * not refer to the current transact. Resource operands go through ResourceValue and come last in
 * their calls.
 */
#include "equation-language/generators/blocks/TransactBlockGenerators.h"

#include <string>

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/blocks/BlockCode.h"

namespace Tarnwell::Lang::Computations::Generators {
namespace {

using namespace BlockCode;

const Expr* Call(CodeArena& arena, std::string_view module, std::string_view method,
                 std::initializer_list<const Expr*> arguments) {
    return arena.Invoke(Module(arena, module), method, arguments);
}

// Needed where a tree has to stand inside a lambda, since the lambda is passed to Snippet as text.
std::string Text(const Expr* e) { return CompGenerators::GenerateByExpression(*e); }

// A block whose lambda is the given C# text: BlockModule.method<T, result>(lambda).
const Expr* DelegateBlock(CodeArena& arena, std::string_view method, const Code::TypeRef* result,
                          const std::string& body) {
    // Both type arguments are spelled out: for Assign, with T as the text of the transact type,
    // the name becomes ArrDelegateTimePoint<T, T>.
    const std::string name =
        std::string(method) + "<" + TypeText(arena, TransactType(arena)) + ", " + TypeText(arena, result) + ">";
    // The shared prefix opens the lambda, so body must be a bare expression without a head of its
    // own.
    return Call(arena, TypeNames::BlockModule, name, {arena.Snippet(std::string(LambdaPrefix) + body)});
}

// BlockModule.Run(transact, chain): the transact sent down a chain.
const Expr* RunChain(CodeArena& arena, const Expr* chain) {
    // TransactArgument refers to the current transact, so the resulting tree belongs inside a
    // DelegateBlock body.
    return Call(arena, TypeNames::BlockModule, "Run", {TransactArgument(arena), chain});
}

}  // namespace

const Expr* AdvanceBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* delay) {
    return ProcessStep(arena, Call(arena, TypeNames::ProcModule, "Hold", {delay}));
}

const Expr* AssembleBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* count) {
    return ProcessStep(arena, Call(arena, TypeNames::TransactModule, "Assemble", {TransactId(arena), count}));
}

const Expr* AssignBlockGenerator::EvaluateBlock(CodeArena& arena, std::string_view attribute, const Expr* value) {
    const std::string map = TypeText(arena, AttributeMapType(arena));
    // For the attribute size and the value 3 this is Add<string, object>("size", 3, map). The last
    // argument is a mere name and must equal the parameter of the snippet below, or the generated
    // lambda would not bind it.
    const Expr* add =
        Call(arena, TypeNames::MapModule, "Add<string, object>", {arena.String(attribute), value, arena.Argument("map")});
    // The value's code ends up inside the function map => ..., so it is evaluated when that
    // function is applied to the transact's attributes.
    const Expr* update = Call(arena, TypeNames::TransactModule, "MapDelegate<" + map + ", " + map + ">",
                              {arena.Snippet("map => " + Text(add)), TransactArgument(arena)});
    // The body is the updated transact itself, not the run of a chain as in Select and Split,
    // which use ArrCDelegateTimePoint.
    return DelegateBlock(arena, "ArrDelegateTimePoint", TransactType(arena), Text(update));
}

const Expr* ComposeBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* first, const Expr* second) {
    return Call(arena, TypeNames::BlockModule, "Compose", {first, second});
}

const Expr* DepartBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* queue, const Expr* count) {
    // UnitStep goes around the call before ProcessStep does, as it does for the enqueue, leave,
    // release and return calls; Enter and Seize go to ProcessStep directly.
    return ProcessStep(arena, UnitStep(arena, Call(arena, TypeNames::QueueModule, "Dequeue",
                                                   {TransactId(arena), count, ResourceValue(arena, queue)})));
}

const Expr* EnterBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* storage, const Expr* count) {
    return ProcessStep(arena, Call(arena, TypeNames::StorageModule, "Enter",
                                   {TransactArgument(arena), count, ResourceValue(arena, storage)}));
}

const Expr* GatherBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* count) {
    return ProcessStep(arena, Call(arena, TypeNames::TransactModule, "Gather", {TransactId(arena), count}));
}

const Expr* IdentityBlockGenerator::EvaluateBlock(CodeArena& arena) {
    return Call(arena, TypeNames::BlockModule, "Identity<" + TypeText(arena, TransactType(arena)) + ">", {});
}

// Unlike Enter, the library call is given no transact, only the count and the storage.
const Expr* LeaveBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* storage, const Expr* count) {
    return ProcessStep(arena,
                       UnitStep(arena, Call(arena, TypeNames::StorageModule, "Leave", {count, ResourceValue(arena, storage)})));
}

const Expr* MatchChainBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* chain) {
    return ProcessStep(arena, Call(arena, TypeNames::MatchChainModule, "MatchTransact",
                                   {TransactId(arena), ResourceValue(arena, chain)}));
}

// The form without a transfer chain. The facility is the first operand of the construct but the
// last argument of the call.
const Expr* PreemptBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* facility, const Expr* priorityMode,
                                                 const Expr* removalMode) {
    return ProcessStep(arena, Call(arena, TypeNames::FacilityExtraModule, "PreemptMap",
                                   {TransactArgument(arena), priorityMode, removalMode, ResourceValue(arena, facility)}));
}

const Expr* PreemptBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* facility, const Expr* priorityMode,
                                                 const Expr* removalMode, const Expr* transfer,
                                                 std::string_view attribute) {
    // The chain and the attribute name go between the two modes and the facility, which stays
    // last.
    return ProcessStep(arena, Call(arena, TypeNames::FacilityExtraModule, "PreemptMapViaTransfer",
                                   {TransactArgument(arena), priorityMode, removalMode, transfer, arena.String(attribute),
                                    ResourceValue(arena, facility)}));
}

const Expr* PriorityBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* priority) {
    return ProcessStep(arena, Call(arena, TypeNames::TransactModule, "WithPriority", {TransactId(arena), priority}));
}

const Expr* QueueBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* queue, const Expr* count) {
    return ProcessStep(arena, UnitStep(arena, Call(arena, TypeNames::QueueModule, "Enqueue",
                                                   {TransactId(arena), count, ResourceValue(arena, queue)})));
}

const Expr* ReleaseBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* facility) {
    return ProcessStep(arena, UnitStep(arena, Call(arena, TypeNames::FacilityModule, "Release",
                                                   {TransactArgument(arena), ResourceValue(arena, facility)})));
}

const Expr* ReturnBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* facility) {
    return ProcessStep(arena, UnitStep(arena, Call(arena, TypeNames::FacilityModule, "Return_",
                                                   {TransactArgument(arena), ResourceValue(arena, facility)})));
}

const Expr* SeizeBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* facility) {
    return ProcessStep(arena, Call(arena, TypeNames::FacilityModule, "Seize",
                                   {TransactArgument(arena), ResourceValue(arena, facility)}));
}

const Expr* RunBlockGenerator::EvaluateAction(CodeArena& arena, const Expr* generatorBlock, const Expr* chain) {
    // The chain comes before the generator block here, the reverse of the operand order. The
    // nesting below is RunInStartTime(Run(Run(chain, generatorBlock))), where the middle Run is
    // that of ProcModule, and the outermost call yields the action.
    const Expr* run = Call(arena, TypeNames::GeneratorBlockModule, "Run", {chain, generatorBlock});
    return Call(arena, TypeNames::EventiveModule, "RunInStartTime", {Call(arena, TypeNames::ProcModule, "Run", {run})});
}

const Expr* SelectBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* condition, const Expr* thenChain,
                                                const Expr* elseChain) {
    // For a condition c the body reads c ? Run(transact, thenChain) : Run(transact, elseChain), so
    // just one chain is run, on the current transact.
    const std::string body =
        Text(condition) + " ? " + Text(RunChain(arena, thenChain)) + " : " + Text(RunChain(arena, elseChain));
    // The result type is unit, so both chains have to end in unit, while the result of a split is
    // a transact that a following block can take.
    return DelegateBlock(arena, "ArrCDelegateTimePoint", UnitType(arena), body);
}

const Expr* SplitBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* count, const Expr* chain) {
    // SplitByCount makes a chain out of the count and the given chain; the current transact is
    // then run through that new chain inside the lambda.
    const Expr* split = Call(arena, TypeNames::Blocks, "SplitByCount", {count, chain});
    return DelegateBlock(arena, "ArrCDelegateTimePoint", TransactType(arena), Text(RunChain(arena, split)));
}

const Expr* StreamGeneratorBlockGenerator::EvaluateGeneratorBlock(CodeArena& arena, const Expr* stream) {
    return Call(arena, TypeNames::GeneratorBlockModule, "ByStream0", {stream});
}

// As with Identity, no argument carries the transact type, so it is written into the method name.
const Expr* TerminateBlockGenerator::EvaluateBlock(CodeArena& arena) {
    return Call(arena, TypeNames::BlockModule, "Terminate<" + TypeText(arena, TransactType(arena)) + ">", {});
}

const Expr* TransferBlockGenerator::EvaluateBlock(CodeArena& arena, const Expr* chain) {
    const std::string unit = TypeText(arena, UnitType(arena));
    // Both type arguments are given: the transact that enters and the unit in which a transferred
    // transact's block ends.
    const Expr* transfer = Call(arena, TypeNames::Blocks,
                                "Transfer<" + TypeText(arena, TransactType(arena)) + ", " + unit + ">", {chain});
    // The transfer stands inside unit => ..., so it is built when that function is called and not
    // when the block is made. ToFSharpFunc turns the C# lambda into the F# function that is handed
    // to Delay.
    const Expr* delayed =
        Call(arena, TypeNames::FuncConvert, "ToFSharpFunc<" + unit + ", " + TypeText(arena, BlockChainType(arena)) + ">",
             {arena.Snippet("unit => " + Text(transfer))});
    return Call(arena, TypeNames::BlockModule, "Delay", {delayed});
}

}  // namespace Tarnwell::Lang::Computations::Generators
