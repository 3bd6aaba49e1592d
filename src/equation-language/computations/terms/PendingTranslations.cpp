#include "PendingTranslations.h"

#include "equation-language/computations/CompTerm.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations::Pending {

namespace {
[[noreturn]] void Missing(const char* name) {
    throw NotSupportedException(std::string("The translation ") + name + " is not available yet.");
}
}  // namespace

TranslationOption Discrete(const TranslationOption&) { Missing("Discrete"); }
TranslationOption Init(const TranslationOption&) { Missing("Init"); }
TranslationOption DoAction(const TranslationOption&) { Missing("DoAction"); }
TranslationOption MemoAction(const TranslationOption&) { Missing("MemoAction"); }
TranslationOption Min(std::span<const TranslationOption>) { Missing("Min"); }
TranslationOption Max(std::span<const TranslationOption>) { Missing("Max"); }
TranslationOption Mean(std::span<const TranslationOption>) { Missing("Mean"); }
TranslationOption Sum(std::span<const TranslationOption>) { Missing("Sum"); }
TranslationOption Prod(std::span<const TranslationOption>) { Missing("Prod"); }
TranslationOption TransactAttribute(const std::string&) { Missing("TransactAttribute"); }
const TranslationOption& EmptyStream() { Missing("EmptyStream"); }
TranslationOption TakeStream(const TranslationOption&, const TranslationOption&) { Missing("TakeStream"); }
TranslationOption GeneratorBlockByStream(const TranslationOption&) { Missing("GeneratorBlockByStream"); }
const TranslationOption& TerminateBlock() { Missing("TerminateBlock"); }
const TranslationOption& IdentityBlock() { Missing("IdentityBlock"); }
TranslationOption SeizeBlock(const TranslationOption&) { Missing("SeizeBlock"); }
TranslationOption ReleaseBlock(const TranslationOption&) { Missing("ReleaseBlock"); }
TranslationOption ReturnBlock(const TranslationOption&) { Missing("ReturnBlock"); }
TranslationOption AssembleBlock(const TranslationOption&) { Missing("AssembleBlock"); }
TranslationOption GatherBlock(const TranslationOption&) { Missing("GatherBlock"); }
TranslationOption MatchChainBlock(const TranslationOption&) { Missing("MatchChainBlock"); }
TranslationOption QueueBlock(const TranslationOption&, const TranslationOption&) { Missing("QueueBlock"); }
TranslationOption DepartBlock(const TranslationOption&, const TranslationOption&) { Missing("DepartBlock"); }
TranslationOption EnterBlock(const TranslationOption&, const TranslationOption&) { Missing("EnterBlock"); }
TranslationOption LeaveBlock(const TranslationOption&, const TranslationOption&) { Missing("LeaveBlock"); }
TranslationOption PreemptBlock(const TranslationOption&, const TranslationOption&, const TranslationOption&) {
    Missing("PreemptBlock");
}
TranslationOption PreemptBlockViaTransfer(const TranslationOption&, const TranslationOption&, const TranslationOption&,
                                          const TranslationOption&, const std::string&) {
    Missing("PreemptBlockViaTransfer");
}
TranslationOption SplitBlock(const TranslationOption&, LazyOption) { Missing("SplitBlock"); }
TranslationOption AdvanceBlock(const TranslationOption&) { Missing("AdvanceBlock"); }
TranslationOption PriorityBlock(const TranslationOption&) { Missing("PriorityBlock"); }
TranslationOption AssignmentBlock(const std::string&, const TranslationOption&) { Missing("AssignmentBlock"); }
TranslationOption ComposeBlock(const TranslationOption&, const TranslationOption&) { Missing("ComposeBlock"); }
LazyOption SelectBlock(const TranslationOption&, LazyOption, LazyOption) { Missing("SelectBlock"); }
TranslationOption TransferBlock(LazyOption) { Missing("TransferBlock"); }
TranslationOption RunGeneratorBlock(const TranslationOption&, const TranslationOption&) { Missing("RunGeneratorBlock"); }

}  // namespace Tarnwell::Lang::Computations::Pending

namespace Tarnwell::Lang::Computations {

CompTranslation UnitEntry(const CompTranslationMap&, const CompUnit&) {
    throw NotSupportedException("The translation map is not available yet.");
}

}  // namespace Tarnwell::Lang::Computations
