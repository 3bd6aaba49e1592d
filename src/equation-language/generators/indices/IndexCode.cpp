/*
 * Builds syntax trees for arrays shaped by a CompIndex: bounds, element access, nested creation,
 * loops and length checks. A global dimension is first resolved along the chain of parents to the
 * index that owns it, whose bound is then kept for later calls. Nest combines bounds, creations
 * and loop headers into a LoopNest; the caller fills its Body and only then calls AppendTo, which
 * makes the final loop nodes. The generated arrays count from zero while loop variables run over
 * the index's own inclusive bounds, so element access subtracts the start.
 */
#include "equation-language/generators/indices/IndexCode.h"

#include <string>

#include "equation-language/computations/Invariant.h"
#include "equation-language/generators/TypeNames.h"
#include "platform/ArgumentException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Indices {

namespace TypeNames = Generators::TypeNames;
using Code::BinaryOp;
using Code::Expr;
using Code::Stmt;
using Code::TypeRef;

namespace {

// "i" followed by the global dimension.
std::string LoopVariable(std::int32_t d) {
    // The name depends on the dimension alone, so code from separate IndexCode objects refers to
    // the same variable; loops over the own dimensions rely on this inside a caller's outer loops.
    std::string name(1, 'i');
    name += std::to_string(d);
    return name;
}

}  // namespace

void LoopNest::AppendTo(Code::CodeArena& arena, CodeStmts& statements) const {
    statements.insert(statements.end(), head_.begin(), head_.end());
    // LoopCreator gets here for rank 1: its only level has been popped, and just the creation in
    // head_ remains.
    if (levels_.empty()) {
        statements.insert(statements.end(), Body.begin(), Body.end());
        return;
    }
    // Inside out: the innermost loop holds the caller's body.
    const Stmt* inner = nullptr;
    for (std::size_t d = levels_.size(); d-- > 0;) {
        const Level& level = levels_[d];
        // Before comes ahead of the inner loop because it creates the sub-arrays whose elements
        // that loop reaches.
        CodeStmts body = level.Before;
        if (inner)
            body.push_back(inner);
        else
            body.insert(body.end(), Body.begin(), Body.end());
        inner = arena.For(level.Init, level.Test, level.Step, arena.List(body));
    }
    statements.push_back(inner);
}

const CompIndex& IndexCode::Owner(std::int32_t d, std::int32_t& local) const {
    // An index owns the global dimensions from Rank - SubRank to Rank - 1; lower ones belong to a
    // parent. With Rank 3 and SubRank 1, d = 2 stays here as local 0, while d = 1 moves on to the
    // parent.
    const CompIndex* index = &index_;
    while (index && d < index->Rank() - index->SubRank()) index = index->Parent();
    // A dimension that no index in the chain owns ends either at a null parent or at one whose
    // Rank is not above d.
    Invariant(index != nullptr && d < index->Rank(), "a dimension outside the index");
    local = d - (index->Rank() - index->SubRank());
    return *index;
}

const Expr* IndexCode::SubBound(const CompIndex& owner, std::int32_t k, bool last) const {
    Invariant(k >= 0 && k < owner.SubRank(), "an own dimension outside the index");
    if (const auto* range = dynamic_cast<const RangeIndex*>(&owner)) {
        // An index over range units is made by no term; its bounds have no code.
        if (!range->HasSizes())
            throw InvalidOperationException("An index over range units has no generated bounds.");
        // A size of 5 gives the bounds 0 and 4. A size of 0 gives a last of -1, so the count comes
        // to 0 and a loop over it makes no pass.
        return arena_.Int(last ? range->Sizes()[static_cast<std::size_t>(k)] - 1 : 0);
    }
    return SubIndexBound(arena_, owner, k, last);
}

const Expr* IndexCode::EvaluateSubStart(std::int32_t k) const { return SubBound(index_, k, false); }
const Expr* IndexCode::EvaluateSubLast(std::int32_t k) const { return SubBound(index_, k, true); }

const Expr* IndexCode::Count(const Expr* start, const Expr* last) const {
    // Both bounds are inclusive, hence the added 1: start 2 and last 6 count 5 elements.
    return arena_.Binary(arena_.Binary(last, BinaryOp::Subtract, start), BinaryOp::Add, arena_.Int(1));
}

const Expr* IndexCode::EvaluateSubCount(std::int32_t k) const {
    return Count(EvaluateSubStart(k), EvaluateSubLast(k));
}

const Expr* IndexCode::EvaluateSubIndex(std::int32_t k) const {
    // Own dimensions follow the parents' ones, so local k is shifted by the number of inherited
    // dimensions.
    return EvaluateIndex(k + Rank() - SubRank());
}

const Expr* IndexCode::EvaluateSubCount() const {
    const Expr* product = arena_.Int(1);
    for (std::int32_t k = 0; k < SubRank(); ++k)
        product = arena_.Binary(product, BinaryOp::Multiply, EvaluateSubCount(k));
    return product;
}

CodeExprs IndexCode::EvaluateIndex() const {
    CodeExprs index;
    for (std::int32_t d = 0; d < Rank(); ++d) index.push_back(EvaluateIndex(d));
    return index;
}

const Expr* IndexCode::Bound(std::int32_t d, bool last) const {
    std::vector<const Expr*>& bounds = last ? lasts_ : starts_;
    // The sign is tested before the cast, since a negative d would turn into a huge unsigned
    // number. A null entry means that the bound has not been made yet, as resizing leaves gaps for
    // lower dimensions.
    if (d >= 0 && static_cast<std::size_t>(d) < bounds.size() && bounds[static_cast<std::size_t>(d)])
        return bounds[static_cast<std::size_t>(d)];
    std::int32_t k = 0;
    const CompIndex& owner = Owner(d, k);
    const Expr* bound = SubBound(owner, k, last);
    if (bounds.size() <= static_cast<std::size_t>(d)) bounds.resize(static_cast<std::size_t>(d) + 1);
    bounds[static_cast<std::size_t>(d)] = bound;
    return bound;
}

const Expr* IndexCode::EvaluateStart(std::int32_t d) const { return Bound(d, false); }

const Expr* IndexCode::EvaluateLast(std::int32_t d) const { return Bound(d, true); }

const Expr* IndexCode::EvaluateCount(std::int32_t d) const { return Count(EvaluateStart(d), EvaluateLast(d)); }

const Expr* IndexCode::EvaluateIndex(std::int32_t d) const { return arena_.Variable(LoopVariable(d)); }

const Expr* IndexCode::ApplyIndexTo(const Expr* array) const {
    const CodeExprs index = EvaluateIndex();
    return ApplyIndex(index, array);
}

const Expr* IndexCode::Access(std::span<const Expr* const> index, const Expr* array, std::int32_t dimensions) const {
    // Each pass wraps the previous access in one more. With starts 1 and 3, two dimensions give
    // array[i0 - 1][i1 - 3]; one dimension gives array[i0 - 1], the whole sub-array, which
    // creation and validation need.
    for (std::int32_t d = 0; d < dimensions; ++d)
        array = arena_.Index(array, {arena_.Binary(index[static_cast<std::size_t>(d)], BinaryOp::Subtract,
                                                   EvaluateStart(d))});
    return array;
}

const Expr* IndexCode::ApplyIndex(std::span<const Expr* const> index, const Expr* array) const {
    RequireArguments(index);
    return Access(index, array, Rank());
}

void IndexCode::RequireArguments(std::span<const Expr* const> index) const {
    // Surplus arguments are accepted and ignored, because the callers read just the first Rank
    // entries.
    if (index.size() < static_cast<std::size_t>(Rank()))
        throw ArgumentException("Expected " + std::to_string(Rank()) + " index arguments, got " +
                                std::to_string(index.size()) + ".");
}

const Expr* IndexCode::ApplyStringIndex(std::span<const Expr* const> index, const Expr* name) const {
    RequireArguments(index);
    // Adding from the left keeps text as the left operand of each addition, so index values are
    // appended to it and not summed. For name "x" and values 2 and 5 the result reads "x[2, 5]".
    const Expr* text = arena_.Binary(name, BinaryOp::Add, arena_.String("["));
    for (std::int32_t d = 0; d < Rank(); ++d) {
        if (d > 0) text = arena_.Binary(text, BinaryOp::Add, arena_.String(", "));
        text = arena_.Binary(text, BinaryOp::Add, index[static_cast<std::size_t>(d)]);
    }
    return arena_.Binary(text, BinaryOp::Add, arena_.String("]"));
}

const TypeRef* IndexCode::ArrayType(const TypeRef* element) const {
    for (std::int32_t d = 0; d < Rank(); ++d) element = arena_.ArrayOf(element);
    return element;
}

std::vector<const TypeRef*> IndexCode::GetTypeReferences(const TypeRef* element, std::int32_t rank) const {
    // refs[d] is the element type of the array at depth d, filled from the back because each entry
    // wraps the next. For rank 3 over double: refs[2] is double, refs[1] is double[] and refs[0]
    // is double[][].
    std::vector<const TypeRef*> refs(static_cast<std::size_t>(rank > 0 ? rank : 0));
    for (std::int32_t d = rank - 1; d >= 0; --d)
        refs[static_cast<std::size_t>(d)] =
            d == rank - 1 ? element : arena_.ArrayOf(refs[static_cast<std::size_t>(d) + 1]);
    return refs;
}

const Expr* IndexCode::CreateArray(const TypeRef* element, const Expr* count) const {
    const Expr* creation = arena_.Invoke(arena_.TypeReference(arena_.Type(TypeNames::Array)), "CreateInstance",
                                         {arena_.TypeOf(element), count});
    // CreateInstance returns the general Array type, so the cast is needed before the result can
    // be assigned to a typed field or element.
    return arena_.Cast(arena_.ArrayOf(element), creation);
}

const Stmt* IndexCode::ValidateArray(const Expr* array, const Expr* count) const {
    const Expr* changed = arena_.Binary(arena_.Property(array, "Length"), BinaryOp::IdentityInequality, count);
    const Stmt* raise = arena_.Throw(arena_.New(arena_.Type(TypeNames::ModifiedArrayDimensionException), {}));
    return arena_.If(changed, arena_.List<Stmt>({raise}));
}

const Stmt* IndexCode::GetIterationStatement(std::int32_t d) const {
    const std::string name = LoopVariable(d);
    // The last bound is inclusive, hence the less-or-equal test. The loop is made with an empty
    // body because Nest only takes its header parts.
    return arena_.For(arena_.Declare(arena_.Type(TypeNames::Int32), name, EvaluateStart(d)),
                      arena_.Binary(arena_.Variable(name), BinaryOp::LessThanOrEqual, EvaluateLast(d)),
                      arena_.Assign(arena_.Variable(name),
                                    arena_.Binary(arena_.Variable(name), BinaryOp::Add, arena_.Int(1))),
                      {});
}

const Stmt* IndexCode::GetIterationReduction(std::int32_t d) const {
    const std::string name = LoopVariable(d);
    // The step jumps past the end instead of adding 1: with bounds 0 and 4 the variable goes from
    // 0 straight to 5 and the test fails. Init and test match the full loop, so an empty dimension
    // still makes no pass.
    return arena_.For(arena_.Declare(arena_.Type(TypeNames::Int32), name, EvaluateStart(d)),
                      arena_.Binary(arena_.Variable(name), BinaryOp::LessThanOrEqual, EvaluateLast(d)),
                      arena_.Assign(arena_.Variable(name),
                                    arena_.Binary(EvaluateLast(d), BinaryOp::Add, arena_.Int(1))),
                      {});
}

LoopNest IndexCode::Nest(std::span<const Expr* const> arrays, std::span<const TypeRef* const> elements,
                         std::int32_t first, bool create) const {
    LoopNest nest;
    std::vector<std::vector<const TypeRef*>> refs;
    for (const TypeRef* element : elements) refs.push_back(GetTypeReferences(element, Rank()));
    // The outermost arrays must exist before the first loop stores into them, so they go to head_.
    // Dimension 0 is created here whatever first says, which fits because callers that ask for
    // creation pass first as 0.
    if (create)
        for (std::size_t m = 0; m < arrays.size(); ++m)
            nest.head_.push_back(arena_.Assign(arrays[m], CreateArray(refs[m][0], EvaluateCount(0))));
    const CodeExprs index = EvaluateIndex();
    for (std::int32_t d = first; d < Rank(); ++d) {
        const auto* loop = static_cast<const Code::ForStmt*>(GetIterationStatement(d));
        LoopNest::Level level{loop->Init, loop->Test, loop->Increment, {}};
        // Each pass of loop d creates the sub-array that loop d + 1 will fill; the innermost loop
        // has none to create. With counts 3 and 4, head_ makes the array of 3 and loop 0 makes an
        // array of 4 in each of its passes.
        if (create && d + 1 < Rank())
            for (std::size_t m = 0; m < arrays.size(); ++m) {
                level.Before.push_back(
                    arena_.Assign(Access(index, arrays[m], d + 1),
                                  CreateArray(refs[m][static_cast<std::size_t>(d) + 1], EvaluateCount(d + 1))));
            }
        nest.levels_.push_back(std::move(level));
        nest.Index.push_back(index[static_cast<std::size_t>(d)]);
    }
    return nest;
}

CodeStmts IndexCode::LoopCreator(const Expr* array, const TypeRef* element) const {
    Invariant(Rank() >= 1, "an array loop over an index of rank 0");
    // The initiator's nest without the innermost loop: the last level's creations end the body.
    LoopNest nest = Nest(std::span<const Expr* const>(&array, 1), std::span<const TypeRef* const>(&element, 1), 0,
                         true);
    nest.levels_.pop_back();
    CodeStmts statements;
    nest.AppendTo(arena_, statements);
    return statements;
}

LoopNest IndexCode::LoopInitiator(const Expr* array, const TypeRef* element) const {
    return LoopInitiator(std::span<const Expr* const>(&array, 1), std::span<const TypeRef* const>(&element, 1));
}

LoopNest IndexCode::LoopInitiator(std::span<const Expr* const> arrays, std::span<const TypeRef* const> elements) const {
    Invariant(Rank() >= 1, "an array loop over an index of rank 0");
    Invariant(arrays.size() == elements.size(), "an element type per array");
    return Nest(arrays, elements, 0, true);
}

LoopNest IndexCode::LoopSubIterator() const {
    Invariant(SubRank() >= 1, "a loop over an index without own dimensions");
    // Starting at the first own dimension leaves the inherited loop variables to be declared by
    // the caller.
    return Nest({}, {}, Rank() - SubRank(), false);
}

LoopNest IndexCode::LoopIterator() const {
    Invariant(Rank() >= 1, "an array loop over an index of rank 0");
    return Nest({}, {}, 0, false);
}

CodeStmts IndexCode::Validate(std::span<const Expr* const> arrays) const {
    Invariant(Rank() >= 1, "an array check over an index of rank 0");
    const CodeExprs index = EvaluateIndex();
    CodeStmts statements;
    // The outer lengths are checked before the loops below index into the arrays, so a wrong
    // length throws first.
    for (const Expr* array : arrays) statements.push_back(ValidateArray(array, EvaluateCount(0)));
    // Reduced loops: each runs once, for the first element of its dimension.
    const Stmt* inner = nullptr;
    // Built inside out from the second-last dimension, as loop d checks the arrays of dimension d
    // + 1. Rank 3 gives loop 0 with a check of dimension 1, and in it loop 1 with a check of
    // dimension 2; rank 1 needs no loop.
    for (std::int32_t d = Rank() - 2; d >= 0; --d) {
        const auto* loop = static_cast<const Code::ForStmt*>(GetIterationReduction(d));
        CodeStmts body;
        for (const Expr* array : arrays) body.push_back(ValidateArray(Access(index, array, d + 1), EvaluateCount(d + 1)));
        if (inner) body.push_back(inner);
        inner = arena_.For(loop->Init, loop->Test, loop->Increment, arena_.List(body));
    }
    if (inner) statements.push_back(inner);
    return statements;
}

CodeStmts IndexCode::ValidateIndex(const Expr* array) const {
    return Validate(std::span<const Expr* const>(&array, 1));
}

CodeStmts IndexCode::ValidateIndex(std::span<const Expr* const> arrays) const { return Validate(arrays); }

}  // namespace Tarnwell::Lang::Computations::Indices
