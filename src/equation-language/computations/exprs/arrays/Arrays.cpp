// Arrays: the array descriptor and its spaces, the array and index expressions, and the array,
// subscript and invocation terms.
#include <typeinfo>

#include "ArrayDescriptor.h"
#include "ArrayExpr.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/Arrays/ArrayOptions.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompBranch.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/terms/arrays/ArrayTerm.h"
#include "equation-language/computations/terms/arrays/InvokeTerm.h"
#include "equation-language/computations/terms/arrays/SubscriptTerm.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/computations/translation/CompTranslationMap.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/events/NotSupportedException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace Options = Translations::TranslationOptionModule;
using Translations::TranslationOption;

namespace {

// The GetSignal methods below report operands that do not fit with this value and do not throw, so
// the error travels on as an ordinary signal, without a dimension.
CompSignal ErrorSignal() { return CompSignal{Types::InstructionType::Error(), CompDimension::Undefined()}; }

// Raised once by each call of ArrayDescriptor::From, for the initial form too, and never lowered,
// so two arrays never share a number. It is a plain integer without a lock, hence tied to one
// thread.
std::int64_t arraySpaces = 0;

// The unit enumerator over a fixed list.
class ListEnumerator final : public CompUnitEnumerator {
public:
    // Only the address of the list is kept, so the list must outlive the enumerator.
    explicit ListEnumerator(const std::vector<CompUnit*>& units) : units_(&units) {}
    bool MoveNext() override { return ++at_ < units_->size(); }
    CompUnit* Current() const override { return (*units_)[at_]; }

private:
    const std::vector<CompUnit*>* units_;
    // The largest size_t, so the first ++ in MoveNext wraps round to 0. Current may be read only
    // after a MoveNext that returned true; on an empty list 0 < 0 fails at once.
    std::size_t at_ = static_cast<std::size_t>(-1);
};

}  // namespace

namespace Descriptors {

// ---- ArrayDescriptor and its spaces

std::int64_t ArrayDescriptor::Counter() { return arraySpaces; }

// Builds the spaces from the outside in, then the units, then the descriptor, and sets the
// expressions last because the array and index expressions hold the descriptor.
std::shared_ptr<ArrayDescriptor> ArrayDescriptor::From(CompUnit& unit, const CompTermPtr& element,
                                                       const std::vector<CompTermPtr>& indexTerms,
                                                       const std::vector<std::string>& indexNames, bool initial) {
    // Ranges and names pair up by position; the loop that sets the index expressions reads
    // indexTerms at the positions of the names.
    Require(indexTerms.size() == indexNames.size());
    CompSystem& system = *unit.System();
    auto* high = system.MakeSpace<HighSpace>(*unit.Space(), "(array-" + NumberText::ToString(arraySpaces++) + ")");
    auto* index = system.MakeSpace<IndexSpace>(*high, initial);
    auto* proxy = system.MakeSpace<ProxySpace>(*index);
    std::vector<CompUnit*> indices;
    indices.reserve(indexNames.size());
    for (const std::string& name : indexNames) {
        // A name given twice is one unit, seen as two dimensions over one range.
        CompUnit* u = index->HiddenUnits().Resolve(name);
        // ArrayIndexExpr::GetSignal gives an error for an index unit whose branch is not at this
        // level.
        u->SetLevel(CompLevel::Constant);
        indices.push_back(u);
    }
    // The space takes its own copy of the list. It has to be made before the descriptor, which
    // moves the list away.
    auto* low = system.MakeSpace<LowSpace>(*proxy, indices, initial);
    CompUnit& elementUnit = *low->HiddenUnits().Allocate("(element)");
    CompUnit& result = *high->HiddenUnits().Allocate("(result)");
    auto d = std::make_shared<ArrayDescriptor>(std::move(indices), elementUnit, result, initial, nullptr);
    // Map needs the descriptor, so the space learns its array unit only now. SubIndex::ArrayUnit
    // asks the space on each call and therefore sees the late value.
    low->SetArrayUnit(d->Map(result));
    for (std::size_t i = 0; i < d->indices_.size(); ++i)
        d->SetExpr(*d->indices_[i], Exprs::ArrayExpr::Index::Make(d, indexTerms[i], static_cast<std::int32_t>(i)));
    d->SetExpr(result, Exprs::ArrayExpr::Make(d));
    // In initial mode the element's formula is wrapped as a whole in an InitTerm. A missing
    // element stays null and leaves the unit without a formula.
    CompTermPtr e = initial && element ? Terms::InitTerm::Make(element) : element;
    d->SetExpr(elementUnit, e ? Exprs::TermExpr::Make(nullptr, std::move(e)) : nullptr);
    return d;
}

// A null principal marks a descriptor made by From; InitialPtr passes itself for the twin. The
// principal owns the twin through initial_, so the link back is a bare pointer and forms no
// ownership cycle.
ArrayDescriptor::ArrayDescriptor(std::vector<CompUnit*> indices, CompUnit& element, CompUnit& result, bool initial,
                                 const ArrayDescriptor* principal)
    : indices_(std::move(indices)), element_(&element), result_(&result), units_{initial}, principal_(principal) {}

// Asking a twin for its own initial descriptor gives the twin again, so the chain ends after one
// step. The descriptor must be owned by a shared_ptr, as shared_from_this requires.
std::shared_ptr<const ArrayDescriptor> ArrayDescriptor::InitialPtr() const {
    if (units_.initialMode) return shared_from_this();
    if (!initial_) {
        std::vector<CompUnit*> indices;
        indices.reserve(indices_.size());
        for (CompUnit* u : indices_) indices.push_back(u->Initial());
        // The twin is laid over the initial units of the existing units; no new spaces are opened
        // and no expressions set. Since it is cached, ArrayExpr and ArrayIndexExpr get the same
        // twin however often they ask.
        initial_ = std::make_shared<const ArrayDescriptor>(std::move(indices), *element_->Initial(), *result_->Initial(), true,
                                                           this);
    }
    return initial_;
}

// Rebuilds the array term from the units: each range comes from the resolved index expression,
// each name from the owner of the mapped index unit.
CompTermPtr ArrayDescriptor::ToTerm() const {
    std::vector<CompTermPtr> ranges;
    std::vector<std::string> names;
    for (CompUnit* u : indices_) {
        CompUnit& mapped = Map(*u);
        auto* index = dynamic_cast<const Exprs::ArrayExpr::Index*>(mapped.Resolvent().get());
        // The index units must already be resolved to index expressions; any other resolvent, or
        // none, ends in bad_cast.
        if (!index) throw std::bad_cast();
        ranges.push_back(index->ToInnerTerm());
        names.push_back(Spaces::SubstituteSpace::EncodeName(OwnerOf(mapped)));
    }
    CompTermPtr element = ToTerm(*element_);
    // The initial form puts the InitTerm around the whole array and a ConstantTerm around the
    // element: for [i -> x] that is init of [i -> constant x].
    if (units_.initialMode)
        return Terms::InitTerm::Make(
            Terms::ArrayTerm::Make(Terms::ConstantTerm::Make(std::move(element)), std::move(ranges), std::move(names)));
    return Terms::ArrayTerm::Make(std::move(element), std::move(ranges), std::move(names));
}

bool ArrayDescriptor::IndexSpace::FilterInput(const CompUnit& input, const CompUnit&) const {
    // An initial unit is judged by the space of the unit it belongs to. An input without a space
    // passes the filter.
    const CompUnit& base = input.IsInitialUnit() && input.InitialOwner() ? *input.InitialOwner() : input;
    return !(base.Space() && base.Space()->IsIndexSpace());
}

ArrayDescriptor::LowSpace::LowSpace(ProxySpace& parent, std::vector<CompUnit*> indices, bool)
    : AppendantSpace(parent, parent, "(value)"), indices_(std::move(indices)) {}

// Defined here, where SubIndex is complete: index_ is a unique_ptr to it, and the class body only
// declares it.
ArrayDescriptor::LowSpace::~LowSpace() = default;

const CompIndex* ArrayDescriptor::LowSpace::GetIndex() const {
    // Made on the first call and then kept, so the pointer stays the same while the space lives;
    // ArrayExpr::GetSignal puts it into the array type. Ranks add up through the parent: two own
    // dimensions inside an index of rank 1 give SubRank 2 and Rank 3.
    if (!index_) index_ = std::make_unique<SubIndex>(*this, Parent()->Index());
    return index_.get();
}

CompUnitEnumeratorPtr ArrayDescriptor::IndexUnitCollection::GetEnumerator() const {
    return std::make_shared<ListEnumerator>(space_->Indices());
}

}  // namespace Descriptors

// ---- ArrayExpr and its index expression

namespace Exprs {

CompExprPtr ArrayExpr::GetResolvent(CompUnit& u) const {
    const Descriptors::ArrayDescriptor& d = *descriptor_;
    // The expression belongs to one unit, the mapped result of its descriptor, and must not be
    // resolved for another.
    Descriptors::Require(&u == &d.Map(d.Result()));
    // The result reads only the element. The index units are attached as children, through their
    // owners, and not as inputs.
    u.Inputs().Add(d.Map(d.Element()));
    for (CompUnit* index : d.Indices()) u.Children().Add(Descriptors::OwnerOf(d.Map(*index)));
    return Self();
}

CompExprPtr ArrayExpr::GetInitial(CompUnit& u) const {
    // The twin of a descriptor outside initial mode already lists initial units, so the result and
    // element are used here without Map.
    std::shared_ptr<const Descriptors::ArrayDescriptor> twin = descriptor_->InitialPtr();
    Descriptors::Require(&u == &twin->Result());
    u.Inputs().Add(twin->Element());
    return Make(std::move(twin));
}

CompSignal ArrayExpr::GetSignal() const {
    const Descriptors::ArrayDescriptor& d = *descriptor_;
    CompUnit& element = d.Map(d.Element());
    CompTypePtr e = element.Signal().Type;
    if (!e || CompType::IsInstruction(e.get())) return ErrorSignal();
    std::vector<const void*> ranges;
    for (CompUnit* index : d.Indices()) {
        auto* t = dynamic_cast<const Types::IndexType*>(d.Map(*index).Signal().Type.get());
        if (!t) return ErrorSignal();
        // Ranges are compared by address. In [i, i -> x] both dimensions map to one unit and so to
        // one range, which gives the error; two different names over the same range fail alike.
        for (const void* r : ranges)
            if (r == t->Range()) return ErrorSignal();
        ranges.push_back(t->Range());
    }
    // An unchanged element type returns the very same array type object on each call. The checks
    // above still run every time, so a cached type never hides a dimension that has become
    // invalid.
    if (e != element_ || !type_) {
        element_ = e;
        type_ = std::make_shared<const Types::ArrayType>(e, element.Space()->Index());
    }
    return CompSignal{type_, CompDimension::Undefined()};
}

CompTranslation ArrayExpr::GetTranslation(const CompTranslationMap& env) const {
    const Descriptors::ArrayDescriptor& d = *descriptor_;
    // The index units go to Arr in the order of the dimensions.
    std::vector<CompUnit*> ranges;
    ranges.reserve(d.Indices().size());
    for (CompUnit* index : d.Indices()) ranges.push_back(&d.Map(*index));
    return env.Arr(d.Map(d.Element()), ranges);
}

CompExprPtr ArrayExpr::Index::GetResolvent(CompUnit& u) const {
    return Make(descriptor_, term_ ? term_->GetResolvent(u) : nullptr, position_);
}

CompExprPtr ArrayExpr::Index::GetInitial(CompUnit& u) const {
    // The range term is resolved here as well, not taken in its initial form; only the descriptor
    // changes to the twin.
    return Make(descriptor_->InitialPtr(), term_ ? term_->GetResolvent(u) : nullptr, position_);
}

CompSignal ArrayExpr::Index::GetSignal() const {
    const Descriptors::ArrayDescriptor& d = *descriptor_;
    CompUnit& unit = d.Map(*d.Indices()[static_cast<std::size_t>(position_)]);
    CompTypePtr t = TypeOf(term_);
    auto* range = dynamic_cast<const Types::RangeType*>(t.get());
    // The signal is computed before the unit joins a branch: it joins its leading input's.
    const CompBranch* branch = unit.LeadingBranch() ? unit.LeadingBranch() : unit.Branch();
    if (!range || !branch || branch->Level() != static_cast<std::int32_t>(CompLevel::Constant)) return ErrorSignal();
    // The cache is keyed by the range's address alone. Whether the range type is discrete is
    // looked at on each call below, so one cached type serves both cases.
    if (range->Range() != range_ || !type_) {
        range_ = range->Range();
        type_ = std::make_shared<const Types::IndexType>(range_, false);
    }
    return CompSignal{CompType::IsDiscrete(t.get()) ? type_->Discrete() : type_, CompDimension::Undefined()};
}

CompTranslation ArrayExpr::Index::GetTranslation(const CompTranslationMap& env) const {
    return ::Simulation::Quendel::SimulationModule::Map([](const TranslationOption& x) { return Options::FromIndex(x); },
                                                        TranslationOf(term_, env));
}

CompTermPtr ArrayExpr::Index::ToTerm() const { throw NotSupportedException(); }

std::string ArrayExpr::Index::ToString() const {
    return Cat({"(... index no. ", NumberText::ToString(position_), ": ", TextOf(term_), "...)"});
}

}  // namespace Exprs

// ---- the terms

namespace Terms {

namespace {
// Each call opens a fresh set of array spaces under u, so the resolvent and the initial form of
// one term never share units. What remains of the term is a reference to the result unit, which is
// also entered as an input of u.
CompTermPtr ExpandArray(CompUnit& u, const ArrayTerm& a, bool initial) {
    auto d = Descriptors::ArrayDescriptor::From(u, a.Element(), a.Ranges(), a.Names(), initial);
    CompUnit& target = initial ? *d->Result().Initial() : d->Result();
    u.Inputs().Add(target);
    return ReferenceTerm::Make(target);
}
}  // namespace

CompTermPtr ArrayTerm::GetResolvent(CompUnit& u) const { return ExpandArray(u, *this, false); }
CompTermPtr ArrayTerm::GetInitial(CompUnit& u) const { return ExpandArray(u, *this, true); }

CompTermPtr ArrayTerm::ToResultTerm() const {
    return Make(element_ ? element_->ToResultTerm() : nullptr, ranges_, names_);
}

CompTermPtr ArrayTerm::Map(const std::function<CompTermPtr(const CompTermPtr&)>& f) const {
    // f gets the element as it is, even when it is null; ranges and names stay.
    return Make(f(element_), ranges_, names_);
}

CompTermPtr ArrayTerm::Return(const CompTermPtr& x) const {
    // An array with x as the element at every index. Through the InvokeTerm x becomes the formula
    // of a separate argument unit, and the element only refers to that unit.
    return InvokeTerm::Make([ranges = ranges_, names = names_](const CompTermPtr& v) { return Make(v, ranges, names); }, x);
}

CompTermPtr ArrayTerm::Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& f,
                             const CompTermPtr& y) const {
    // Combines this array with y index by index: [i -> a] becomes [i -> f(a, v[i])], where v
    // refers to the unit that holds y. The ranges are those of this array. The body captures
    // copies of the fields, since it runs later, in Expand, when this term may be gone.
    return InvokeTerm::Make(
        [f, element = element_, ranges = ranges_, names = names_](const CompTermPtr& v) {
            std::vector<CompTermPtr> indexes;
            indexes.reserve(names.size());
            for (const std::string& name : names) indexes.push_back(VariableTerm::Make(name));
            return Make(f(element, SubscriptTerm::Make(v, std::move(indexes))), ranges, names);
        },
        y);
}

std::string ArrayTerm::ToString() const {
    // The ranges do not show in the text: two dimensions print as "[i, j -> x]".
    std::string text = "[";
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (i) text += ", ";
        text += names_[i];
    }
    return text + " -> " + TextOf(element_) + "]";
}

// ---- SubscriptTerm

CompTermPtr SubscriptTerm::GetResolvent(CompUnit& u) const {
    std::vector<CompTermPtr> indexes;
    indexes.reserve(indexes_.size());
    // The indexes are resolved before the array. Separate statements fix this order, which matters
    // because resolving can add spaces and inputs to u.
    for (const CompTermPtr& i : indexes_) indexes.push_back(ResolventOf(i, u));
    CompTermPtr array = ResolventOf(array_, u);
    return Make(std::move(array), std::move(indexes));
}

CompTermPtr SubscriptTerm::GetInitial(CompUnit& u) const {
    std::vector<CompTermPtr> indexes;
    indexes.reserve(indexes_.size());
    for (const CompTermPtr& i : indexes_) indexes.push_back(InitialOf(i, u));
    CompTermPtr array = InitialOf(array_, u);
    return Make(std::move(array), std::move(indexes));
}

CompSignal SubscriptTerm::GetSignal() const {
    CompTypePtr t = TypeOf(array_);
    auto* array = dynamic_cast<const Types::ArrayType*>(t.get());
    // SubRank counts only the array's own dimensions, so [i, j -> x] takes exactly two subscripts,
    // even when it stands inside another array.
    if (!array || !array->Index() || array->Index()->SubRank() != static_cast<std::int32_t>(indexes_.size()))
        return ErrorSignal();
    // Starts from the discrete integer and folds in the type of each subscript; as soon as the
    // reduced type is no longer an integer, the result is an error.
    CompTypePtr r = CompType::DiscreteInteger();
    for (const CompTermPtr& i : indexes_) {
        CompTypePtr it = TypeOf(i);
        if (!it) return ErrorSignal();
        r = r->Reduce(*it);
        if (!CompType::IsInteger(r.get())) return ErrorSignal();
    }
    const CompTypePtr& item = array->Element();
    // The element type is passed on unchanged only if the reduced subscript type is still
    // discrete; otherwise its continuous form is used.
    return CompSignal{CompType::IsDiscrete(r.get()) ? item : item->Continuous(), CompDimension::Undefined()};
}

CompTranslation SubscriptTerm::GetTranslation(const CompTranslationMap& map) const {
    std::vector<CompTranslation> parts;
    parts.reserve(indexes_.size() + 1);
    // The array goes first and the subscripts follow in order; the lambda relies on this when it
    // splits front from rest. For a[i, j] the parts are a, i, j, and Nths gets a and the span {i,
    // j}.
    parts.push_back(TranslationOf(array_, map));
    for (const CompTermPtr& i : indexes_) parts.push_back(TranslationOf(i, map));
    return ::Simulation::Quendel::SimulationModule::Map(
        [](const std::vector<TranslationOption>& xs) {
            return Options::Nths(xs.front(), std::span<const TranslationOption>(xs).subspan(1));
        },
        ::Simulation::Quendel::SimulationModule::OfArray(std::move(parts)));
}

std::string SubscriptTerm::ToString() const {
    std::string text = TextOf(array_) + " [";
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        if (i) text += ", ";
        text += TextOf(indexes_[i]);
    }
    return text + "]";
}

// ---- InvokeTerm

ExpansionClass& InvokeTerm::Expansion() {
    // One object for all invoke terms, created on the first call.
    static ExpansionClass cls(HiddenSpaceKind::Dependent, "(invoke-");
    return cls;
}

CompTermPtr InvokeTerm::Expand(CompUnit& u, bool initial) const {
    // Works like a let binding: the argument gets a unit of its own and the body sees just a
    // reference to it, so a body that uses its parameter several times still shares one argument
    // unit.
    CompSubSpace& space = Expansion().OpenSpace(u);
    CompUnit* arg = space.HiddenUnits().Allocate("(arg)");
    CompUnit& result = *space.HiddenUnits().Allocate("(result)");
    arg->SetRawExpr(argument_ ? Exprs::TermExpr::Make(nullptr, argument_) : nullptr);
    CompTermPtr body = body_(ReferenceTerm::Make(*arg));
    // Has to be set before the removal check below, because this formula is what reads the
    // argument.
    result.SetRawExpr(body ? Exprs::TermExpr::Make(nullptr, std::move(body)) : nullptr);
    // An argument the body does not read goes at once.
    arg->CheckForRemoval();
    CompUnit& target = initial ? *result.Initial() : result;
    u.Inputs().Add(target);
    return ReferenceTerm::Make(target);
}

CompTermPtr InvokeTerm::GetResolvent(CompUnit& u) const { return Expand(u, false); }
CompTermPtr InvokeTerm::GetInitial(CompUnit& u) const { return Expand(u, true); }

namespace {
// The body that applies op to the old body's term.
InvokeTerm::Body Then(InvokeTerm::Body body, std::function<CompTermPtr(const CompTermPtr&)> op) {
    // A null term from the old body is passed on without calling op, so the operations below can
    // dereference t unchecked. Nothing runs until Expand calls the body; with several layers the
    // oldest one runs first.
    return [body = std::move(body), op = std::move(op)](const CompTermPtr& v) -> CompTermPtr {
        CompTermPtr t = body(v);
        return t ? op(t) : nullptr;
    };
}
}  // namespace

CompTermPtr InvokeTerm::ToResultTerm() const {
    // Only the body's term takes the result form; the argument is handed on as it is.
    return Make(Then(body_, [](const CompTermPtr& t) { return t->ToResultTerm(); }), argument_);
}

CompTermPtr InvokeTerm::Return(const CompTermPtr& x) const {
    // The argument is kept even if the new term no longer reads it; Expand then lets its unit be
    // removed.
    return Make(Then(body_, [x](const CompTermPtr& t) { return t->Return(x); }), argument_);
}

CompTermPtr InvokeTerm::Map(const std::function<CompTermPtr(const CompTermPtr&)>& g) const {
    return Make(Then(body_, [g](const CompTermPtr& t) { return t->Map(g); }), argument_);
}

CompTermPtr InvokeTerm::Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& g,
                              const CompTermPtr& y) const {
    // If the body yields [i -> v], expansion calls ArrayTerm::Lift2 on that array, which gives a
    // further InvokeTerm with y as its argument and [i -> g(v, w[i])] as its body's term, w being
    // the reference to y.
    return Make(Then(body_, [g, y](const CompTermPtr& t) { return t->Lift2(g, y); }), argument_);
}

}  // namespace Terms

}  // namespace Tarnwell::Lang::Computations
