/*
 * Ties every listed expression and term class to a visitor case through two class lists written as
 * macros. A list does nothing by itself: whoever expands it first defines TARNWELL_LANG_VISIT_ONE,
 * and each visitor here does so to turn every entry into one pure virtual Visit overload. At run
 * time a caller holding only a base reference calls Accept; the override made by the accept macros
 * passes *this to the visitor, and overload resolution picks the case of that exact class. Classes
 * are only declared here, while the three included headers supply the families the lists expand.
 */
#pragma once
#include "exprs/blocks/BlockFamily.h"
#include "exprs/random/RandomFamily.h"
#include "exprs/resources/ResourceStatistics.h"

namespace Tarnwell::Lang::Computations {

// These tags sit outside Exprs and Terms because both sides use them as template arguments:
// RunIndexKind, for instance, selects both NullaryExpr<RunIndexKind> and
// RunQuantityTerm<RunIndexKind>.
struct RunIndexKind;
struct RunCountKind;
struct QueueEntity;
struct FacilityEntity;
struct MatchChainEntity;

namespace Exprs {
// Declarations are enough here, since the visitors only take const references. They run in the
// same order as the expression list below, so a new class is easiest to keep track of when it is
// added at the same place in both.
class TermExpr;
class ConstantExpr;
class DiscreteExpr;
class DoActionExpr;
class ResultExpr;
class TableExpr;
// Kind only has to tell the instances apart as types: each of the five kinds in the list yields
// its own Visit overload.
template <typename Kind>
class NullaryExpr;
// RandomForm is the type of a template parameter, so it must be known before this line, which a
// tag passed as a type argument need not be. The included headers have to stay above for that
// reason.
template <typename D, RandomForm F>
class RandomExprT;
class IntegExpr;
class DelayNExpr;
class SmoothNExpr;
// Role tags used on the expression side only. With three owners (IntegExpr, DelayNExpr,
// SmoothNExpr) and two roles, AuxiliaryExpr takes 3 x 2 = 6 cases, each written out in the list.
struct SynchRole;
struct EntityRole;
template <typename O, typename Role>
class AuxiliaryExpr;
class ReferenceExpr;
class InstanceExpr;
class TransformExpr;
class RangeExpr;
class ArrayExpr;
class ArrayIndexExpr;
class VectorExpr;
template <typename K>
class BlockExprT;
class SplitBlockExpr;
class TransferBlockExpr;
// Owner is one of the two block expressions that have their own class, SplitBlockExpr or
// TransferBlockExpr, so there are two cases.
template <typename Owner>
class ChainEntityExpr;
class TimeExpr;
// An expression is told apart by the statistic alone, while ResourceStatisticTermT below also
// carries a form.
template <ResourceStatistic Q>
class ResourceStatisticExprT;
class CreateStorageExpr;
class NumericPolyExpr;
class InitExpr;
class EmptyStreamExpr;
class TakeStreamExpr;
}  // namespace Exprs

namespace Terms {
// Same order as the term list below. The two namespaces don't mirror each other: LambdaTerm has no
// like-named expression, and ArrayIndexExpr no like-named term.
class FiniteTerm;
class InitTerm;
class ParamTerm;
class ConstantTerm;
class DiscreteTerm;
class LetTerm;
class IterantTerm;
class TableFuncTerm;
class TableTerm;
class LambdaTerm;
// The two kinds of EmptyStatsTermT. They live in Terms, so the list has to write them as
// Terms::DoubleSamplingStatsKind and Terms::IntegerTimingStatsKind.
struct DoubleSamplingStatsKind;
struct IntegerTimingStatsKind;
template <typename K>
class EmptyStatsTermT;
class IntegerTimingStatsAddTerm;
template <typename D, RandomForm F>
class RandomTermT;
// Four tags for FlowTerm, one case each; they too need the Terms:: prefix in the list.
struct LeakageFlow;
struct MaxInflow;
struct Outflow;
struct Overflow;
template <typename Kind>
class FlowTerm;
class TransformTerm;
class IntegTerm;
class DelayNTerm;
class SmoothNTerm;
class NpvTerm;
class NpveTerm;
class VectorProtoTerm;
class VectorTerm;
class ArrayTerm;
class SubscriptTerm;
class InvokeTerm;
class RangePropertyTerm;
class RangeTerm;
class TransactAttributeTerm;
template <typename K>
class BlockTermT;
class TimeBlockTerm;
class DoActionTerm;
class RequireBlockChainTerm;
class StreamGeneratorBlockTerm;
class InstanceTerm;
class SubstituteTerm;
class ReferenceTerm;
class TimeTerm;
class VariableTerm;
// Where expressions use the single NullaryExpr for five kinds, terms split them: RunQuantityTerm
// takes the two run kinds and CreateEntityTerm the queue, facility and match chain.
template <typename Kind>
class RunQuantityTerm;
template <typename Kind>
class CreateEntityTerm;
class CreateStorageTerm;
// Two value parameters make each pair a separate class, so one statistic gives three term cases,
// one per form.
template <ResourceStatistic Q, StatisticForm F>
class ResourceStatisticTermT;
class StorageCapacityTerm;
class ResultTerm;
class ErrorMessageTerm;
class EmptyStreamTerm;
class TakeStreamTerm;
class NumericPolyTerm;
class DoubleTerm;
class IntegerTerm;
class BooleanTerm;
class NumericMonoTerm;
class NumericDiTerm;
class LogicalMonoTerm;
class LogicalDiTerm;
class RelationTerm;
class InlineConditionTerm;
}  // namespace Terms

// Every concrete expression and term class, each as TARNWELL_LANG_VISIT_ONE(class); the user
// defines that macro (variadic: template arguments hold commas) before expanding a list.
#define TARNWELL_LANG_VISIT_RANDOM_EXPR(Base, ...)                                       \
    TARNWELL_LANG_VISIT_ONE(Exprs::RandomExprT<Distributions::Base, RandomForm::Plain>) \
    TARNWELL_LANG_VISIT_ONE(Exprs::RandomExprT<Distributions::Base, RandomForm::Param>) \
    TARNWELL_LANG_VISIT_ONE(Exprs::RandomExprT<Distributions::Base, RandomForm::Block>) \
    TARNWELL_LANG_VISIT_ONE(Exprs::RandomExprT<Distributions::Base, RandomForm::Stream>)
// An adapter for a family list: it keeps the first column of a row as the name and drops the rest
// through the variadic parameter, so a row may have further columns without a change here.
#define TARNWELL_LANG_VISIT_BLOCK_EXPR(Name, ...) TARNWELL_LANG_VISIT_ONE(Exprs::BlockExprT<BlockKinds::Name>)
// One entry per statistic, against three in the term adapter below, because the expression class
// has no form parameter.
#define TARNWELL_LANG_VISIT_STATISTIC_EXPR(Stem, ...) \
    TARNWELL_LANG_VISIT_ONE(Exprs::ResourceStatisticExprT<ResourceStatistic::Stem>)
// Turns one row into four entries, one per RandomForm. A row whose first column is X gives
// RandomTermT<Distributions::X, RandomForm::Plain> and then the Param, Block and Stream forms. A
// new form must be added here and in the expression adapter, or its instances have no case of
// their own.
#define TARNWELL_LANG_VISIT_RANDOM_TERM(Base, ...)                                       \
    TARNWELL_LANG_VISIT_ONE(Terms::RandomTermT<Distributions::Base, RandomForm::Plain>) \
    TARNWELL_LANG_VISIT_ONE(Terms::RandomTermT<Distributions::Base, RandomForm::Param>) \
    TARNWELL_LANG_VISIT_ONE(Terms::RandomTermT<Distributions::Base, RandomForm::Block>) \
    TARNWELL_LANG_VISIT_ONE(Terms::RandomTermT<Distributions::Base, RandomForm::Stream>)
// One entry per block kind; BlockKinds is resolved where the list is expanded, not here.
#define TARNWELL_LANG_VISIT_BLOCK_TERM(Name, ...) TARNWELL_LANG_VISIT_ONE(Terms::BlockTermT<BlockKinds::Name>)
// Turns one row into three entries: Plain, Dynamics and Block. With two statistics, for example,
// the term list would gain 2 x 3 = 6 cases and the expression list only 2.
#define TARNWELL_LANG_VISIT_STATISTIC_TERM(Stem, ...)                                                        \
    TARNWELL_LANG_VISIT_ONE(Terms::ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Plain>)    \
    TARNWELL_LANG_VISIT_ONE(Terms::ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Dynamics>) \
    TARNWELL_LANG_VISIT_ONE(Terms::ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Block>)

// Names are written relative to Computations, so expand the list inside that namespace. Each class
// must appear once, as a second entry would declare the same Visit overload twice and fail to
// compile. SplitBlockExpr and TransferBlockExpr are entered by hand beside the block family, being
// classes of their own and not instances of BlockExprT. Every line but the last needs its trailing
// backslash, or the list ends early.
#define TARNWELL_LANG_EXPR_CLASSES                                                       \
    TARNWELL_LANG_VISIT_ONE(Exprs::TermExpr)                                             \
    TARNWELL_LANG_VISIT_ONE(Exprs::ConstantExpr)                                         \
    TARNWELL_LANG_VISIT_ONE(Exprs::DiscreteExpr)                                         \
    TARNWELL_LANG_VISIT_ONE(Exprs::DoActionExpr)                                         \
    TARNWELL_LANG_VISIT_ONE(Exprs::ResultExpr)                                           \
    TARNWELL_LANG_VISIT_ONE(Exprs::TableExpr)                                            \
    TARNWELL_LANG_VISIT_ONE(Exprs::NullaryExpr<RunIndexKind>)                            \
    TARNWELL_LANG_VISIT_ONE(Exprs::NullaryExpr<RunCountKind>)                            \
    TARNWELL_LANG_VISIT_ONE(Exprs::NullaryExpr<QueueEntity>)                             \
    TARNWELL_LANG_VISIT_ONE(Exprs::NullaryExpr<FacilityEntity>)                          \
    TARNWELL_LANG_VISIT_ONE(Exprs::NullaryExpr<MatchChainEntity>)                        \
    TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_VISIT_RANDOM_EXPR)                         \
    TARNWELL_LANG_VISIT_ONE(Exprs::IntegExpr)                                            \
    TARNWELL_LANG_VISIT_ONE(Exprs::DelayNExpr)                                           \
    TARNWELL_LANG_VISIT_ONE(Exprs::SmoothNExpr)                                          \
    TARNWELL_LANG_VISIT_ONE(Exprs::AuxiliaryExpr<Exprs::IntegExpr, Exprs::SynchRole>)    \
    TARNWELL_LANG_VISIT_ONE(Exprs::AuxiliaryExpr<Exprs::IntegExpr, Exprs::EntityRole>)   \
    TARNWELL_LANG_VISIT_ONE(Exprs::AuxiliaryExpr<Exprs::DelayNExpr, Exprs::SynchRole>)   \
    TARNWELL_LANG_VISIT_ONE(Exprs::AuxiliaryExpr<Exprs::DelayNExpr, Exprs::EntityRole>)  \
    TARNWELL_LANG_VISIT_ONE(Exprs::AuxiliaryExpr<Exprs::SmoothNExpr, Exprs::SynchRole>)  \
    TARNWELL_LANG_VISIT_ONE(Exprs::AuxiliaryExpr<Exprs::SmoothNExpr, Exprs::EntityRole>) \
    TARNWELL_LANG_VISIT_ONE(Exprs::ReferenceExpr)                                        \
    TARNWELL_LANG_VISIT_ONE(Exprs::InstanceExpr)                                         \
    TARNWELL_LANG_VISIT_ONE(Exprs::TransformExpr)                                        \
    TARNWELL_LANG_VISIT_ONE(Exprs::RangeExpr)                                            \
    TARNWELL_LANG_VISIT_ONE(Exprs::ArrayExpr)                                            \
    TARNWELL_LANG_VISIT_ONE(Exprs::ArrayIndexExpr)                                       \
    TARNWELL_LANG_VISIT_ONE(Exprs::VectorExpr)                                           \
    TARNWELL_LANG_BLOCK_EXPR_FAMILY(TARNWELL_LANG_VISIT_BLOCK_EXPR)                      \
    TARNWELL_LANG_VISIT_ONE(Exprs::SplitBlockExpr)                                       \
    TARNWELL_LANG_VISIT_ONE(Exprs::TransferBlockExpr)                                    \
    TARNWELL_LANG_VISIT_ONE(Exprs::ChainEntityExpr<Exprs::SplitBlockExpr>)               \
    TARNWELL_LANG_VISIT_ONE(Exprs::ChainEntityExpr<Exprs::TransferBlockExpr>)            \
    TARNWELL_LANG_VISIT_ONE(Exprs::TimeExpr)                                             \
    TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_VISIT_STATISTIC_EXPR)                \
    TARNWELL_LANG_VISIT_ONE(Exprs::CreateStorageExpr)                                    \
    TARNWELL_LANG_VISIT_ONE(Exprs::NumericPolyExpr)                                      \
    TARNWELL_LANG_VISIT_ONE(Exprs::InitExpr)                                             \
    TARNWELL_LANG_VISIT_ONE(Exprs::EmptyStreamExpr)                                      \
    TARNWELL_LANG_VISIT_ONE(Exprs::TakeStreamExpr)

// Follows the same rules as the expression list, but takes its blocks from
// TARNWELL_LANG_BLOCK_FAMILY, where the expression list uses TARNWELL_LANG_BLOCK_EXPR_FAMILY. A
// block kind added to one family therefore doesn't reach the other list unless the families share
// it.
#define TARNWELL_LANG_TERM_CLASSES                                                  \
    TARNWELL_LANG_VISIT_ONE(Terms::FiniteTerm)                                      \
    TARNWELL_LANG_VISIT_ONE(Terms::InitTerm)                                        \
    TARNWELL_LANG_VISIT_ONE(Terms::ParamTerm)                                       \
    TARNWELL_LANG_VISIT_ONE(Terms::ConstantTerm)                                    \
    TARNWELL_LANG_VISIT_ONE(Terms::DiscreteTerm)                                    \
    TARNWELL_LANG_VISIT_ONE(Terms::LetTerm)                                         \
    TARNWELL_LANG_VISIT_ONE(Terms::IterantTerm)                                     \
    TARNWELL_LANG_VISIT_ONE(Terms::TableFuncTerm)                                   \
    TARNWELL_LANG_VISIT_ONE(Terms::TableTerm)                                       \
    TARNWELL_LANG_VISIT_ONE(Terms::LambdaTerm)                                      \
    TARNWELL_LANG_VISIT_ONE(Terms::EmptyStatsTermT<Terms::DoubleSamplingStatsKind>) \
    TARNWELL_LANG_VISIT_ONE(Terms::EmptyStatsTermT<Terms::IntegerTimingStatsKind>)  \
    TARNWELL_LANG_VISIT_ONE(Terms::IntegerTimingStatsAddTerm)                       \
    TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_VISIT_RANDOM_TERM)                    \
    TARNWELL_LANG_VISIT_ONE(Terms::FlowTerm<Terms::LeakageFlow>)  \
    TARNWELL_LANG_VISIT_ONE(Terms::FlowTerm<Terms::MaxInflow>)    \
    TARNWELL_LANG_VISIT_ONE(Terms::FlowTerm<Terms::Outflow>)      \
    TARNWELL_LANG_VISIT_ONE(Terms::FlowTerm<Terms::Overflow>)     \
    TARNWELL_LANG_VISIT_ONE(Terms::TransformTerm)                                   \
    TARNWELL_LANG_VISIT_ONE(Terms::IntegTerm)                                       \
    TARNWELL_LANG_VISIT_ONE(Terms::DelayNTerm)                                      \
    TARNWELL_LANG_VISIT_ONE(Terms::SmoothNTerm)                                     \
    TARNWELL_LANG_VISIT_ONE(Terms::NpvTerm)                                         \
    TARNWELL_LANG_VISIT_ONE(Terms::NpveTerm)                                        \
    TARNWELL_LANG_VISIT_ONE(Terms::VectorProtoTerm)                                 \
    TARNWELL_LANG_VISIT_ONE(Terms::VectorTerm)                                      \
    TARNWELL_LANG_VISIT_ONE(Terms::ArrayTerm)                                       \
    TARNWELL_LANG_VISIT_ONE(Terms::SubscriptTerm)                                   \
    TARNWELL_LANG_VISIT_ONE(Terms::InvokeTerm)                                      \
    TARNWELL_LANG_VISIT_ONE(Terms::RangePropertyTerm)                               \
    TARNWELL_LANG_VISIT_ONE(Terms::RangeTerm)                                       \
    TARNWELL_LANG_VISIT_ONE(Terms::TransactAttributeTerm)                           \
    TARNWELL_LANG_BLOCK_FAMILY(TARNWELL_LANG_VISIT_BLOCK_TERM)                      \
    TARNWELL_LANG_VISIT_ONE(Terms::TimeBlockTerm)                                   \
    TARNWELL_LANG_VISIT_ONE(Terms::DoActionTerm)                                    \
    TARNWELL_LANG_VISIT_ONE(Terms::RequireBlockChainTerm)                           \
    TARNWELL_LANG_VISIT_ONE(Terms::StreamGeneratorBlockTerm)                        \
    TARNWELL_LANG_VISIT_ONE(Terms::InstanceTerm)                                    \
    TARNWELL_LANG_VISIT_ONE(Terms::SubstituteTerm)                                  \
    TARNWELL_LANG_VISIT_ONE(Terms::ReferenceTerm)                                   \
    TARNWELL_LANG_VISIT_ONE(Terms::TimeTerm)                                        \
    TARNWELL_LANG_VISIT_ONE(Terms::VariableTerm)                                    \
    TARNWELL_LANG_VISIT_ONE(Terms::RunQuantityTerm<RunIndexKind>)                   \
    TARNWELL_LANG_VISIT_ONE(Terms::RunQuantityTerm<RunCountKind>)                   \
    TARNWELL_LANG_VISIT_ONE(Terms::CreateEntityTerm<QueueEntity>)                   \
    TARNWELL_LANG_VISIT_ONE(Terms::CreateEntityTerm<FacilityEntity>)                \
    TARNWELL_LANG_VISIT_ONE(Terms::CreateEntityTerm<MatchChainEntity>)              \
    TARNWELL_LANG_VISIT_ONE(Terms::CreateStorageTerm)                               \
    TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_VISIT_STATISTIC_TERM)           \
    TARNWELL_LANG_VISIT_ONE(Terms::StorageCapacityTerm)                             \
    TARNWELL_LANG_VISIT_ONE(Terms::ResultTerm)                                      \
    TARNWELL_LANG_VISIT_ONE(Terms::ErrorMessageTerm)                                \
    TARNWELL_LANG_VISIT_ONE(Terms::EmptyStreamTerm)                                 \
    TARNWELL_LANG_VISIT_ONE(Terms::TakeStreamTerm)                                  \
    TARNWELL_LANG_VISIT_ONE(Terms::NumericPolyTerm)                                 \
    TARNWELL_LANG_VISIT_ONE(Terms::DoubleTerm)                                      \
    TARNWELL_LANG_VISIT_ONE(Terms::IntegerTerm)                                     \
    TARNWELL_LANG_VISIT_ONE(Terms::BooleanTerm)                                     \
    TARNWELL_LANG_VISIT_ONE(Terms::NumericMonoTerm)                                 \
    TARNWELL_LANG_VISIT_ONE(Terms::NumericDiTerm)                                   \
    TARNWELL_LANG_VISIT_ONE(Terms::LogicalMonoTerm)                                 \
    TARNWELL_LANG_VISIT_ONE(Terms::LogicalDiTerm)                                   \
    TARNWELL_LANG_VISIT_ONE(Terms::RelationTerm)                                    \
    TARNWELL_LANG_VISIT_ONE(Terms::InlineConditionTerm)

// Visitors over every concrete expression and term class: one case per class. The source
// generator implements them, so a new class without a case there fails to compile.
class CompExprVisitor {
public:
    virtual ~CompExprVisitor() = default;
// The preprocessor splits AuxiliaryExpr<Exprs::IntegExpr, Exprs::SynchRole> at its comma into two
// arguments; __VA_ARGS__ puts them back together with the comma, giving Visit(const
// Exprs::AuxiliaryExpr<Exprs::IntegExpr, Exprs::SynchRole>&).
#define TARNWELL_LANG_VISIT_ONE(...) virtual void Visit(const __VA_ARGS__&) = 0;
    // The adapters and VISIT_ONE are looked up only now, at expansion, which is why one list can
    // serve different definitions. The #undef that follows frees the name for the next user.
    TARNWELL_LANG_EXPR_CLASSES
#undef TARNWELL_LANG_VISIT_ONE
};

// Shares no base with CompExprVisitor, so code that walks an expression and the terms in it needs
// a visitor of each kind, or one class derived from both. Visit returns nothing, so an
// implementation keeps its result in its own members.
class CompTermVisitor {
public:
    virtual ~CompTermVisitor() = default;
// Same body as for expressions, defined again because the name was freed after that list.
#define TARNWELL_LANG_VISIT_ONE(...) virtual void Visit(const __VA_ARGS__&) = 0;
    // Every overload is pure, so an implementing class stays abstract until it covers each entry,
    // including all the forms the family rows produce.
    TARNWELL_LANG_TERM_CLASSES
#undef TARNWELL_LANG_VISIT_ONE
};

}  // namespace Tarnwell::Lang::Computations

// The accept member of a concrete expression or term class.
#define TARNWELL_LANG_ACCEPT_EXPR \
    void Accept(::Tarnwell::Lang::Computations::CompExprVisitor& v) const override { v.Visit(*this); }
// Belongs in the body of each concrete term class, because *this has the static type of the class
// where the macro stands: a subclass that merely inherits Accept would be visited as its base. The
// names are qualified from the global namespace, so it works in any namespace. A class absent from
// the term list finds no matching Visit and doesn't compile, unless it converts to a listed one,
// such as a public base, whose case it would then take.
#define TARNWELL_LANG_ACCEPT_TERM \
    void Accept(::Tarnwell::Lang::Computations::CompTermVisitor& v) const override { v.Visit(*this); }
