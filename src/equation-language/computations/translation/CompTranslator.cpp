// The translation of a domain: its frozen snapshot, the frozen units as the translator's units,
// the run's map as the expressions see it, and the simulation of the result set.
#include "CompTranslator.h"

#include <string>

#include "CompSnapshot.h"
#include "CompTranslationMap.h"
#include "Simulation.Quendel.Results/ResultId.h"
#include "Simulation.Quendel/RunLimits.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/Arrays/ArrayOptions.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/Translator/TranslationResults.h"
#include "Tarnwell.Lang.Translations/Translator/TranslatorModule.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/exprs/sd/DelayNExpr.h"
#include "equation-language/computations/exprs/sd/IntegExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace Q = ::Simulation::Quendel;
namespace Results = ::Simulation::Quendel::Results;
using Translations::TranslationOption;

// ---- the graph functions, on the live graph

namespace CompTranslator {

CompUnit* GetInitialUnit(const CompUnit& unit) {
    CompUnit* initial = unit.InitialField();
    return initial && initial != &unit ? initial : nullptr;
}

CompUnit* GetParentUnit(const CompUnit& unit) { return unit.Parent(); }

std::vector<CompUnit*> GetUnits(const CompDomain& domain) {
    std::vector<CompUnit*> units;
    for (std::int32_t level : {1, 2, 4})
        for (auto e = domain.Branches()[level].GetEnumerator(); e.MoveNext();)
            for (CompUnit* u : e.Current()->Trace()) units.push_back(u);
    return units;
}

std::vector<CompUnit*> GetUnitInfluence(const CompUnit& unit) {
    std::vector<CompUnit*> units;
    GetUnitInfluence(unit, units);
    return units;
}

void GetUnitInfluence(const CompUnit& unit, std::vector<CompUnit*>& units) {
    auto outsideIndex = [](const CompUnit& x) { return !x.Space()->IsIndexSpace(); };
    // An index unit's parent is the array over it, which one value of the index does not change.
    if (CompUnit* p = unit.Parent(); p && outsideIndex(*p) && outsideIndex(unit)) units.push_back(p);
    for (const UnitRelation* r = unit.FirstChildRelation(); r != unit.ChildEnd(); r = r->Next)
        if (outsideIndex(*r->Child)) units.push_back(r->Child);
    const CompSpace* owner = unit.Space()->Owner();
    for (const UnitSlot* s = unit.FirstOutputSlot(); s != unit.OutputEnd(); s = s->NextOut) {
        CompUnit& y = *s->Owner;
        const CompSpace* yOwner = y.Space()->Owner();
        const bool related = yOwner == owner || (yOwner && owner && yOwner->IsDescendantOf(*owner));
        if (related && outsideIndex(y)) units.push_back(&y);
    }
}

}  // namespace CompTranslator

// ---- translating frozen units

CompTranslation FrozenUnit::GetTranslation(const Translations::TranslationMap<FrozenUnit>& map) const {
    const CompExprPtr& resolvent = Resolvent();
    if (!resolvent) throw Translations::TranslationException("Unit " + ToString() + " has no expression.");
    CompTranslationMap env(map, Snapshot());
    if (!IsInitialUnit()) return resolvent->GetTranslation(env);
    const FrozenUnit* owner = InitialOwner();
    const bool fromOwner = !resolvent->HasInitialReTranslation(env) && owner && !OwnerReadsReference();
    CompTranslation source = fromOwner ? map.Item(*owner) : resolvent->GetTranslation(env);
    return Q::SimulationModule::Map(&Translations::TranslationOptionModule::Init, std::move(source));
}

bool FrozenUnit::KeepsLastPoint() const {
    const FrozenUnit* parent = Parent();
    if (!parent) return true;
    const CompExpr* e = parent->Resolvent().get();
    if (const auto* integ = dynamic_cast<const Exprs::IntegExpr*>(e)) return &integ->Diff() != unit_;
    if (const auto* delayed = dynamic_cast<const Exprs::DelayedValueExpr*>(e)) return &delayed->Input() != unit_;
    return true;
}

const FrozenUnit& CompTranslationMap::Frozen(const CompUnit& unit) const {
    if (const FrozenUnit* r = snapshot_->Find(unit)) return *r;
    std::string name(1, '#');
    name += NumberText::ToString(unit.Number());
    Translations::Detail::Translator::ThrowNotFound(name);
}

CompTranslation CompTranslationMap::Item(const CompUnit& unit) const { return map_.Item(Frozen(unit)); }

CompTranslation CompTranslationMap::LazyItem(const CompUnit& unit) const {
    const FrozenUnit* r = snapshot_->Find(unit);
    if (!r) Frozen(unit);
    return CompTranslation([map = map_, r](const Q::Run& run) { return map.Item(*r).Invoke(run); });
}

CompTranslation CompTranslationMap::Arr(const CompUnit& element, std::span<CompUnit* const> ranges) const {
    std::vector<const FrozenUnit*> frozen;
    frozen.reserve(ranges.size());
    for (CompUnit* r : ranges) frozen.push_back(&Frozen(*r));
    return map_.Arr(Frozen(element), frozen);
}

CompTranslation UnitEntry(const CompTranslationMap& env, const CompUnit& unit) { return env.Item(unit); }

CompTranslation LazyEntry(const CompTranslationMap& env, const CompUnit& unit) { return env.LazyItem(unit); }

// ---- whether a run's units read the point only

namespace {

// The expression classes whose translations read their inputs at the point asked for only (or at
// grid points in grid order, or once per run); every other class may read state that events
// change, or is not known to be safe.
template <typename E>
constexpr bool PointOnlyExpr = false;
template <>
constexpr bool PointOnlyExpr<Exprs::TermExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::ConstantExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::DiscreteExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::ResultExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::TableExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::NullaryExpr<RunIndexKind>> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::NullaryExpr<RunCountKind>> = true;
// One draw per grid iteration, or per run.
template <typename D>
constexpr bool PointOnlyExpr<Exprs::RandomExprT<D, RandomForm::Plain>> = true;
template <typename D>
constexpr bool PointOnlyExpr<Exprs::RandomExprT<D, RandomForm::Param>> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::IntegExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::DelayNExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::SmoothNExpr> = true;
// The auxiliary units of an integral, delay or smoothing carry dependencies only.
template <typename O, typename Role>
constexpr bool PointOnlyExpr<Exprs::AuxiliaryExpr<O, Role>> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::ReferenceExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::InstanceExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::RangeExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::ArrayExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::ArrayIndexExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::VectorExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::TimeExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::NumericPolyExpr> = true;
template <>
constexpr bool PointOnlyExpr<Exprs::InitExpr> = true;

class PointOnlyCheck final : public CompExprVisitor {
public:
    bool PointOnly = false;
#define TARNWELL_LANG_VISIT_ONE(...) \
    void Visit(const __VA_ARGS__&) override { PointOnly = PointOnlyExpr<__VA_ARGS__>; }
    TARNWELL_LANG_EXPR_CLASSES
#undef TARNWELL_LANG_VISIT_ONE
};

template <typename T>
bool PointOnlyLevel(const Translations::TranslationComp<T>& c) {
    return c.Case() != Translations::CompCase::TransactTranslation;
}

// Values, lookups and ranges; statistics, blocks, streams, signals, actions and entities are not.
bool PointOnlyTranslation(const Translations::Translation& t) {
    namespace T = Translations;
    if (const auto* x = std::get_if<T::UnitTranslation>(&t)) return PointOnlyLevel(x->Value);
    if (const auto* x = std::get_if<T::BooleanTranslation>(&t)) return PointOnlyLevel(x->Value);
    if (const auto* x = std::get_if<T::StringTranslation>(&t)) return PointOnlyLevel(x->Value);
    if (const auto* x = std::get_if<T::IntTranslation>(&t)) return PointOnlyLevel(x->Value);
    if (const auto* x = std::get_if<T::DoubleTranslation>(&t)) return PointOnlyLevel(x->Value);
    return std::holds_alternative<T::LookupTranslation>(t) || std::holds_alternative<T::EnumTranslation>(t);
}

}  // namespace

// ---- the model's simulation

namespace CompTranslator {

bool ReadsPointOnly(const Translations::TranslationTable<FrozenUnit>& table) {
    namespace T = Translations;
    PointOnlyCheck check;
    for (const auto& [unit, option] : table) {
        if (!unit->Resolvent()) return false;
        check.PointOnly = false;
        unit->Resolvent()->Accept(check);
        if (!check.PointOnly) return false;
        if (const auto* some = std::get_if<T::SomeTranslation>(&option)) {
            if (!PointOnlyTranslation(some->Value)) return false;
        } else if (const auto* index = std::get_if<T::IndexTranslation>(&option)) {
            if (!PointOnlyTranslation(index->Value)) return false;
        }
    }
    return true;
}

Q::Simulation<Results::ResultSetPtr> Translate(CompDomain& domain) { return Translate(CompSnapshot::Freeze(domain)); }

Q::Simulation<Translations::TranslationTable<FrozenUnit>> TranslateUnits(std::shared_ptr<const CompSnapshot> snapshot) {
    namespace T = Translations;
    std::vector<const FrozenUnit*> units = snapshot->Units();
    // The translator keeps its functions for every run: the snapshot lives as long as any run does.
    return T::TranslatorModule::Translate<FrozenUnit>(
        std::move(units),
        [snapshot](const FrozenUnit& u) -> const T::ITranslator<FrozenUnit>& { return u; },
        [](const FrozenUnit& u) {
            auto influence = u.Influence();
            return std::vector<const FrozenUnit*>(influence.begin(), influence.end());
        }, [](const FrozenUnit& u) { return u.Initial(); },
        [](const FrozenUnit& u) { return u.Parent(); });
}

Q::Simulation<Results::ResultSetPtr> Translate(std::shared_ptr<const CompSnapshot> snapshot) {
    return Q::Simulation<Results::ResultSetPtr>([tables = TranslateUnits(std::move(snapshot))](const Q::Run& run) {
        Translations::TranslationTable<FrozenUnit> table = tables.Invoke(run);
        // Before anything reads an integral: the run's integrals then drop the inner phases of
        // their older steps, a quarter of the memory under Runge-Kutta 4; and what a unit reads at
        // a point is the same at every read, so its value may be kept wherever it is read.
        if (ReadsPointOnly(table)) {
            Q::SD::KeepStageValues(run, false);
            run.KeepPointValues(Q::KeptValueLimit);
        }
        return Translations::TranslationOptionModule::Results<FrozenUnit>(
            std::move(table), [](const FrozenUnit& u) { return u.EncodedName(); },
            [](const FrozenUnit& u) { return Results::ResultId::CustomResultId(u.FullName()); });
    });
}

}  // namespace CompTranslator

}  // namespace Tarnwell::Lang::Computations
