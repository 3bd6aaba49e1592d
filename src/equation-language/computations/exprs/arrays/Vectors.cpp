// Vector literals: the literal term, the vector term with its shape and type, and the vector
// expression of its hidden unit.
#include <stdexcept>

#include "VectorExpr.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/Arrays/ArrayOptions.h"
#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/ArgumentException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {

using Translations::TranslationOption;

namespace {

// Two items a and b give "(a, b)", and an empty list gives "()".
std::string ListText(const std::vector<CompTermPtr>& items) {
    std::string text = "(";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += ", ";
        text += TextOf(items[i]);
    }
    return text + ")";
}

// Mode 0 keeps the leaves as they are and mode 1 wraps them for the initial level. Other values
// are rejected before any item is converted.
void RequireMode(std::int32_t mode) {
    if (mode != 0 && mode != 1) throw std::invalid_argument("");
}

}  // namespace

namespace Terms {

// ---- VectorProtoTerm

ExpansionClass& VectorProtoTerm::Expansion() {
    // A single instance, created on the first call and shared by the resolvent and the initial
    // expansion.
    static ExpansionClass cls(HiddenSpaceKind::Dependent, "(vect-");
    return cls;
}

// The literal becomes a vector term inside an expression that has no unit yet. The unit is filled
// in when that expression is resolved in the hidden unit.
CompTermPtr VectorProtoTerm::GetResolvent(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::VectorExpr::Make(nullptr, ToVector(0)));
}

CompTermPtr VectorProtoTerm::GetInitial(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Initial, Exprs::VectorExpr::Make(nullptr, ToVector(1)));
}

// Nested literals are converted recursively with the same mode, so only leaves are wrapped. In
// mode 1, (a, (b, c)) becomes (init a, (init b, init c)). A null leaf stays null.
std::shared_ptr<const VectorTerm> VectorProtoTerm::ToVector(std::int32_t mode) const {
    RequireMode(mode);
    std::vector<CompTermPtr> items;
    items.reserve(items_.size());
    for (const CompTermPtr& item : items_) {
        if (auto nested = dynamic_cast<const VectorProtoTerm*>(item.get())) items.push_back(nested->ToVector(mode));
        else items.push_back(mode == 1 && item ? InitTerm::Make(item) : item);
    }
    return VectorTerm::Make(nullptr, std::move(items));
}

std::string VectorProtoTerm::ToString() const { return ListText(items_); }

// ---- VectorTerm

VectorTerm::VectorTerm(Key, CompUnit* unit, std::vector<CompTermPtr> items) : unit_(unit), items_(std::move(items)) {}
VectorTerm::~VectorTerm() = default;

// Builds a new term and leaves this one unchanged. Binding it to u matters, since GetType refuses
// a term without a unit.
CompTermPtr VectorTerm::GetResolvent(CompUnit& u) const {
    std::vector<CompTermPtr> items;
    items.reserve(items_.size());
    for (const CompTermPtr& item : items_) items.push_back(ResolventOf(item, u));
    return Make(&u, std::move(items));
}

CompTermPtr VectorTerm::GetInitial(CompUnit& u) const {
    std::vector<CompTermPtr> items;
    items.reserve(items_.size());
    for (const CompTermPtr& item : items_) items.push_back(InitialOf(item, u));
    return Make(&u, std::move(items));
}

// Returns the item count of each level, outermost first, or an empty list when the vector is not
// rectangular. ((1, 2, 3), (4, 5, 6)) gives 2, 3. For ((1, 2), (3)) the first items suggest 2, 2,
// but the second row has one item, so the result is empty. The answer is computed once and kept.
const std::vector<std::int32_t>& VectorTerm::GetRange() const {
    if (shaped_) return shape_;
    std::vector<std::int32_t> shape;
    // Takes the candidate shape from the first item of each level only. An empty vector on this
    // path throws before anything is stored, so a later call throws again.
    for (const VectorTerm* level = this; level;) {
        if (level->items_.empty()) throw InvalidOperationException("Operation is not valid due to the current state of the object.");
        shape.push_back(static_cast<std::int32_t>(level->items_.size()));
        level = dynamic_cast<const VectorTerm*>(level->items_.front().get());
    }
    // Rectangular: every level has the shape's count, and only the last level has leaves.
    bool rectangular = true;
    // Checks every nested vector against the candidate shape, using an explicit stack of vectors
    // and their depths.
    std::vector<std::pair<const VectorTerm*, std::size_t>> todo{{this, 0}};
    while (rectangular && !todo.empty()) {
        auto [v, depth] = todo.back();
        todo.pop_back();
        if (static_cast<std::int32_t>(v->items_.size()) != shape[depth]) rectangular = false;
        for (const CompTermPtr& item : v->items_) {
            auto nested = dynamic_cast<const VectorTerm*>(item.get());
            // Items above the last level must be vectors and items on it must be leaves. Because a
            // vector is pushed only when a deeper level exists, depth always stays a valid index
            // into shape.
            if ((depth + 1 < shape.size()) != (nested != nullptr)) rectangular = false;
            else if (nested) todo.emplace_back(nested, depth + 1);
        }
    }
    shape_ = rectangular ? std::move(shape) : std::vector<std::int32_t>();
    shaped_ = true;
    return shape_;
}

// Needs a term bound to a unit, because the array index is built under the index of that unit's
// space. A vector that is not rectangular, or has a leaf that is untyped or does not reduce to a
// scalar, is an Error.
CompTypePtr VectorTerm::GetType() const {
    if (!unit_) ThrowInvalidState();
    const std::vector<std::int32_t>& shape = GetRange();
    if (shape.empty()) return Types::InstructionType::Error();
    // The index is built once and owned by this term, and the array type is given a plain pointer
    // to it.
    if (!index_) index_ = std::make_unique<Indices::RangeIndex>(shape, unit_->Space()->Index());
    CompTypePtr item = CompType::DiscreteBoolean();
    // The list grows while it is being walked, so it is read by position. The inner loop runs over
    // the items of a term, which the growth does not move.
    std::vector<const VectorTerm*> todo{this};
    for (std::size_t k = 0; k < todo.size(); ++k)
        for (const CompTermPtr& leaf : todo[k]->items_) {
            if (auto nested = dynamic_cast<const VectorTerm*>(leaf.get())) {
                todo.push_back(nested);
                continue;
            }
            CompTypePtr t = TypeOf(leaf);
            if (!t) return Types::InstructionType::Error();
            item = item->Reduce(*t);
            if (!CompType::IsScalar(item.get())) return Types::InstructionType::Error();
        }
    // The array type is rebuilt only when the reduced item type is a different object. Otherwise
    // callers get the same type object again.
    if (item != itemType_ || !type_) {
        itemType_ = item;
        type_ = std::make_shared<const Types::ArrayType>(item, index_.get());
    }
    return type_;
}

CompSignal VectorTerm::GetSignal() const { return CompSignal{GetType(), CompDimension::Undefined()}; }

// Items are translated in order, joined into one translation of a list, and the list of options is
// then turned into an array option.
CompTranslation VectorTerm::GetTranslation(const CompTranslationMap& map) const {
    std::vector<CompTranslation> parts;
    parts.reserve(items_.size());
    for (const CompTermPtr& item : items_) parts.push_back(TranslationOf(item, map));
    return ::Simulation::Quendel::SimulationModule::Map(
        [](const std::vector<TranslationOption>& xs) { return Translations::TranslationOptionModule::Arr(0, xs); },
        ::Simulation::Quendel::SimulationModule::OfArray(std::move(parts)));
}

// Goes the opposite way to ToVector, but mode 1 wraps leaves in ConstantTerm instead of InitTerm:
// (a, (b, c)) becomes (const a, (const b, const c)). VectorExpr::ToTerm puts the InitTerm around
// the whole.
std::shared_ptr<const VectorProtoTerm> VectorTerm::ToProtoVector(std::int32_t mode) const {
    RequireMode(mode);
    std::vector<CompTermPtr> items;
    items.reserve(items_.size());
    for (const CompTermPtr& item : items_) {
        if (auto nested = dynamic_cast<const VectorTerm*>(item.get())) items.push_back(nested->ToProtoVector(mode));
        else items.push_back(mode == 1 && item ? ConstantTerm::Make(item) : item);
    }
    return VectorProtoTerm::Make(std::move(items));
}

// Uses the indices from position first onward, one per level. On ((a, b), (c, d)) with indices 5,
// 1, 0 and first 1, index 1 selects (c, d) and index 0 then selects c. With fewer indices than
// levels the result is a nested vector.
CompTermPtr VectorTerm::GetItem(const std::vector<std::int32_t>& indices, std::size_t first) const {
    const VectorTerm* vector = this;
    for (std::size_t i = first; i < indices.size(); ++i) {
        // The pointer is null when the previous index landed on a leaf although more indices
        // follow.
        if (!vector) throw ArgumentException("The vector has fewer levels than the indices.");
        const std::int32_t k = indices[i];
        if (k < 0 || static_cast<std::size_t>(k) >= vector->items_.size())
            throw std::out_of_range("The index is outside the vector's items.");
        const CompTermPtr& item = vector->items_[static_cast<std::size_t>(k)];
        if (i + 1 == indices.size()) return item;
        vector = dynamic_cast<const VectorTerm*>(item.get());
    }
    // Reached only when first is at or past the end of the indices, since the loop otherwise
    // returns or throws.
    throw ArgumentException("No index to take an item at.");
}

std::string VectorTerm::ToString() const { return ListText(items_); }

}  // namespace Terms

// ---- VectorExpr

namespace Exprs {

namespace {
// Resolving a vector term returns a general term, so the cast restores its type and a failed cast
// is reported as an invalid state.
std::shared_ptr<const Terms::VectorTerm> AsVector(const CompTermPtr& t) {
    auto v = std::dynamic_pointer_cast<const Terms::VectorTerm>(t);
    if (!v) ThrowInvalidState();
    return v;
}
}  // namespace

// The new expression records u both in itself and, through the term, in the vector, so that ToTerm
// and GetType can read it later.
CompExprPtr VectorExpr::GetResolvent(CompUnit& u) const { return Make(&u, AsVector(term_->GetResolvent(u))); }
CompExprPtr VectorExpr::GetInitial(CompUnit& u) const { return Make(&u, AsVector(term_->GetInitial(u))); }

CompTranslation VectorExpr::GetTranslation(const CompTranslationMap& env) const { return term_->GetTranslation(env); }

CompSignal VectorExpr::GetSignal() const { return CompSignal{term_->GetType(), CompDimension::Undefined()}; }

// In an initial unit the leaves become constants inside one InitTerm around the literal. Elsewhere
// the leaves are returned unwrapped.
CompTermPtr VectorExpr::ToTerm() const {
    if (IsInitialUnit(unit_)) return Terms::InitTerm::Make(term_->ToProtoVector(1));
    return term_->ToProtoVector(0);
}

}  // namespace Exprs

}  // namespace Tarnwell::Lang::Computations
