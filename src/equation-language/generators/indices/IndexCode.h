#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/generators/code/CodeModel.h"

namespace Tarnwell::Lang::Computations::Indices {

using CodeExprs = std::vector<const Code::Expr*>;
using CodeStmts = std::vector<const Code::Stmt*>;

// The start (or last) of own dimension k of an index other than a RangeIndex, as code.
const Code::Expr* SubIndexBound(Code::CodeArena& arena, const CompIndex& index, std::int32_t k, bool last);

// Loops over some dimensions of an index, open until the caller has filled the innermost body:
// the loop nodes are immutable, so they are made when the nest is appended.
class LoopNest {
public:
    // The statements of the innermost loop's body.
    CodeStmts Body;
    // The index expressions of the visited dimensions, outermost first.
    CodeExprs Index;

    // Appends the array creations before the outermost loop, then that loop with everything
    // nested in it.
    void AppendTo(Code::CodeArena& arena, CodeStmts& statements) const;

private:
    friend class IndexCode;
    struct Level {
        const Code::Stmt* Init;
        const Code::Expr* Test;
        const Code::Stmt* Step;
        CodeStmts Before;   // statements of this loop's body ahead of the next loop
    };
    CodeStmts head_;
    std::vector<Level> levels_;
};

// The code of one index: loop variables "i0", "i1", ... by global dimension, bounds, element
// access, array types, creation of the nested arrays, loop nests and shape checks. Every result
// is a node of the arena's tree; nothing is printed and the index is not changed.
class IndexCode {
public:
    IndexCode(Code::CodeArena& arena, const CompIndex& index) : arena_(arena), index_(index) {}

    const CompIndex& Index() const { return index_; }
    std::int32_t Rank() const { return index_.Rank(); }
    std::int32_t SubRank() const { return index_.SubRank(); }

    // Bounds of own dimension k (inclusive): "int" expressions.
    const Code::Expr* EvaluateSubStart(std::int32_t k) const;
    const Code::Expr* EvaluateSubLast(std::int32_t k) const;
    // ((last - start) + 1) of own dimension k.
    const Code::Expr* EvaluateSubCount(std::int32_t k) const;
    // The loop variable of own dimension k.
    const Code::Expr* EvaluateSubIndex(std::int32_t k) const;
    // The product of the own dimensions' counts, from the primitive 1.
    const Code::Expr* EvaluateSubCount() const;
    // The loop variables of every dimension.
    CodeExprs EvaluateIndex() const;

    // Bounds, count and loop variable of global dimension d.
    const Code::Expr* EvaluateStart(std::int32_t d) const;
    const Code::Expr* EvaluateLast(std::int32_t d) const;
    const Code::Expr* EvaluateCount(std::int32_t d) const;
    const Code::Expr* EvaluateIndex(std::int32_t d) const;

    // The element of array at the current loop variables.
    const Code::Expr* ApplyIndexTo(const Code::Expr* array) const;
    // The element of array at index (at least Rank expressions, outermost first); fewer is an
    // ArgumentException.
    const Code::Expr* ApplyIndex(std::span<const Code::Expr* const> index, const Code::Expr* array) const;
    // name + "[" + x0 + ", " + x1 ... + "]" over the raw index values.
    const Code::Expr* ApplyStringIndex(std::span<const Code::Expr* const> index, const Code::Expr* name) const;
    // element wrapped Rank times in a one-dimensional array type.
    const Code::TypeRef* ArrayType(const Code::TypeRef* element) const;

    // The statements that create the nested arrays of array, whose elements are of type element.
    CodeStmts LoopCreator(const Code::Expr* array, const Code::TypeRef* element) const;
    // Creates the arrays (one element type each, all of this index's shape) and visits every
    // element.
    LoopNest LoopInitiator(const Code::Expr* array, const Code::TypeRef* element) const;
    LoopNest LoopInitiator(std::span<const Code::Expr* const> arrays,
                           std::span<const Code::TypeRef* const> elements) const;
    // Loops over the own dimensions only, for a caller that already sits in the outer loops.
    LoopNest LoopSubIterator() const;
    // Loops over every dimension, creating nothing.
    LoopNest LoopIterator() const;
    // Checks the lengths of the array(s): the outer array and the first sub-array on each level.
    CodeStmts ValidateIndex(const Code::Expr* array) const;
    CodeStmts ValidateIndex(std::span<const Code::Expr* const> arrays) const;

    // Helpers of the operations above.
    const Code::Stmt* GetIterationStatement(std::int32_t d) const;
    const Code::Stmt* GetIterationReduction(std::int32_t d) const;
    const Code::Expr* CreateArray(const Code::TypeRef* element, const Code::Expr* count) const;
    const Code::Stmt* ValidateArray(const Code::Expr* array, const Code::Expr* count) const;
    std::vector<const Code::TypeRef*> GetTypeReferences(const Code::TypeRef* element, std::int32_t rank) const;

private:
    // The index that owns global dimension d, and d's local number there.
    const CompIndex& Owner(std::int32_t d, std::int32_t& local) const;
    const Code::Expr* SubBound(const CompIndex& owner, std::int32_t k, bool last) const;
    const Code::Expr* Bound(std::int32_t d, bool last) const;
    const Code::Expr* Count(const Code::Expr* start, const Code::Expr* last) const;
    // The element of array over the first dimensions of index.
    const Code::Expr* Access(std::span<const Code::Expr* const> index, const Code::Expr* array,
                             std::int32_t dimensions) const;
    void RequireArguments(std::span<const Code::Expr* const> index) const;
    LoopNest Nest(std::span<const Code::Expr* const> arrays, std::span<const Code::TypeRef* const> elements,
                  std::int32_t first, bool create) const;
    CodeStmts Validate(std::span<const Code::Expr* const> arrays) const;

    Code::CodeArena& arena_;
    const CompIndex& index_;
    // Bounds by global dimension, made once per IndexCode: nodes are immutable and may be shared.
    mutable std::vector<const Code::Expr*> starts_, lasts_;
};

}  // namespace Tarnwell::Lang::Computations::Indices
