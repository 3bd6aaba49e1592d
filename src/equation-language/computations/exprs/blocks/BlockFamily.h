#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "equation-language/computations/CompTerm.h"
#include "equation-language/computations/terms/base/Expansion.h"

// The block constructs of the language, one line each: the class word, the number of operand
// terms, whether it carries a transact attribute name, the kind and name prefix of the space its
// term expands into, whether that hidden unit is pinned to Iterant, and its form at the start of
// a run (Identity: the identity block; Terminate: the terminate chain; Shape: the construct over
// its operands' initial values; Self: the construct itself). The first list has expressions of
// the common template; split and transfer keep their chain in a unit of its own.
#define TARNWELL_LANG_BLOCK_EXPR_FAMILY(X)                                                   \
    X(Advance, 1, false, Transact, "(advance-block-", false, Identity)                       \
    X(Assemble, 1, false, DelayedTransact, "(assemble-block-", false, Identity)              \
    X(Assign, 1, true, Transact, "(assign-block-", false, Identity)                          \
    X(Compose, 2, false, Dependent, "(compose-block-", false, Shape)                         \
    X(Depart, 2, false, Transact, "(depart-block-", false, Identity)                         \
    X(Enter, 2, false, DelayedTransact, "(enter-block-", false, Identity)                    \
    X(Gather, 1, false, DelayedTransact, "(gather-block-", false, Identity)                  \
    X(Identity, 0, false, Dependent, "(identity-block-", true, Self)                         \
    X(Leave, 2, false, Transact, "(leave-block-", false, Identity)                            \
    X(MatchChain, 1, false, DelayedTransact, "(match-chain-block-", false, Identity)         \
    X(Preempt, 4, true, DelayedTransact, "(preempt-block-", false, Identity)                 \
    X(Priority, 1, false, Transact, "(priority-block-", false, Identity)                     \
    X(Queue, 2, false, Transact, "(queue-block-", false, Identity)                           \
    X(Release, 1, false, Transact, "(release-block-", false, Identity)                       \
    X(Return, 1, false, Transact, "(return-block-", false, Identity)                         \
    X(Run, 2, false, Dependent, "(run-block-", false, Shape)                                 \
    X(Seize, 1, false, DelayedTransact, "(seize-block-", false, Identity)                    \
    X(Select, 3, false, Transact, "(select-block-", false, Terminate)                        \
    X(Terminate, 0, false, Dependent, "(terminate-block-", true, Self)                       \
    X(TransactBarrier, 1, false, Appendant, "(transact-barrier-", false, Shape)

#define TARNWELL_LANG_BLOCK_FAMILY(X)                                    \
    TARNWELL_LANG_BLOCK_EXPR_FAMILY(X)                                   \
    X(Split, 2, false, Transact, "(split-block-", false, Identity)        \
    X(Transfer, 1, false, Dependent, "(transfer-block-", false, Terminate)

namespace Tarnwell::Lang::Computations {

// The form of a block construct at the start of a run.
enum class BlockStart { Identity, Terminate, Shape, Self };

// One tag per block construct with the data of its line; its type rule and text are defined with
// the expressions. Operands are in field order: Advance (delay), Assemble (count), Assign (value;
// the attribute apart), Compose (first, second), Depart (queue, decrement), Enter (storage, count),
// Gather (count), Leave (storage, count), MatchChain (chain), Preempt (facility, priority mode,
// removal mode, transfer chain or none; the attribute set with the transfer), Priority
// (priority), Queue (queue, increment), Release, Return and Seize (facility), Run (generator,
// chain), Select (condition, then, else), TransactBarrier (body), Split (count, chain), Transfer
// (chain).
namespace BlockKinds {
#define TARNWELL_LANG_BLOCK_TAG(Name, N, Attribute, SpaceKind, SpacePrefix, Pin, StartForm)       \
    struct Name {                                                                                 \
        static constexpr const char* Word = #Name;                                                \
        static constexpr std::size_t Arity = N;                                                   \
        static constexpr bool HasAttribute = Attribute;                                           \
        static constexpr Terms::HiddenSpaceKind Space = Terms::HiddenSpaceKind::SpaceKind;        \
        static constexpr const char* Prefix = SpacePrefix;                                        \
        static constexpr bool Pinned = Pin;                                                       \
        static constexpr BlockStart Start = BlockStart::StartForm;                                \
        using Operands = std::array<CompTermPtr, N>;                                              \
        /* The result type from the operands' types (none for an absent operand), else Error. */ \
        static CompTypePtr Type(const std::array<CompTypePtr, N>& types);                         \
        static std::string Text(const Operands& operands, const std::string& attribute);          \
    };
TARNWELL_LANG_BLOCK_FAMILY(TARNWELL_LANG_BLOCK_TAG)
#undef TARNWELL_LANG_BLOCK_TAG
}  // namespace BlockKinds

}  // namespace Tarnwell::Lang::Computations
