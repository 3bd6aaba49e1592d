// Lookup tables: the table term with its expression, the stepwise table and the application of a
// function-typed term.
#include <stdexcept>
#include <utility>

#include "LambdaTerm.h"
#include "TableFuncTerm.h"
#include "TableTerm.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Simulation.Quendel/Table.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/exprs/tables/TableExpr.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace TOM = Translations::TranslationOptionModule;
using ::Simulation::Quendel::SimulationBuilder;
namespace SM = ::Simulation::Quendel::SimulationModule;
using Translations::TranslationOption;

namespace Terms {

// ---- TableTerm

std::shared_ptr<const TableTerm> TableTerm::FromXY(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size()) throw std::invalid_argument("Vectors x and y must be of the same size");
    std::vector<double> xs = x;
    std::vector<double> ys = y;
    const std::size_t n = xs.size();
    // An insertion sort that swaps both arrays together, so every y stays with its x. The strict
    // comparison leaves equal x in the order given, which makes the sort stable: x {3, 1, 1} with
    // y {30, 10, 11} becomes x {1, 1, 3} with y {10, 11, 30}.
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && xs[j - 1] > xs[j]; --j) {
            std::swap(xs[j - 1], xs[j]);
            std::swap(ys[j - 1], ys[j]);
        }
    // k[i] is the slope from point i to point i + 1. The last entry has no successor and stays 0,
    // as does the entry between two equal x, which avoids a division by zero. For x {1, 1, 3} and
    // y {10, 11, 30} the slopes are {0, 9.5, 0}.
    std::vector<double> k(n, 0.0);
    // NaN counts as different, and so gets a slope.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (!(xs[i] == xs[i + 1])) k[i] = (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]);
    return New<TableTerm>(std::move(xs), std::move(ys), std::move(k));
}

ExpansionClass& TableTerm::Expansion() {
    // The function-local static is made on the first call and then shared by all table terms.
    static ExpansionClass c(HiddenSpaceKind::Appendant, "(table-");
    return c;
}

CompTermPtr TableTerm::GetResolvent(CompUnit& u) const {
    // The expression is made without a unit; TableExpr::GetResolvent supplies one later. It refers
    // to this very term, so the points and slopes are not copied, and the cast restores the
    // concrete type that Self() does not carry.
    return Expand(u, Expansion(), ExpansionMode::Dynamic,
                  Exprs::TableExpr::Make(nullptr, std::static_pointer_cast<const TableTerm>(Self())));
}

namespace {
void AppendPoint(std::string& text, double x, double y) {
    text += "(";
    text += NumberText::ToShortest(x);
    text += ", ";
    text += NumberText::ToShortest(y);
    text += ")";
}
}  // namespace

std::string TableTerm::ToString(const std::vector<double>& x, const std::vector<double>& y) {
    return ToString(x, y, 0);
}

std::string TableTerm::ToString(const std::vector<double>& x, const std::vector<double>& y, std::int32_t count) {
    const std::size_t n = std::min(x.size(), y.size());
    // The test for a positive count comes first because count - 1 below would wrap round for 0;
    // zero and negative counts therefore print all the points.
    const bool shortened = count > 0 && static_cast<std::size_t>(count) < n;
    // With count 3 and 5 points, leading is 2 and the text holds points 0 and 1, the dots and
    // point 4.
    const std::size_t leading = shortened ? static_cast<std::size_t>(count) - 1 : n;
    std::string text = "table (";
    for (std::size_t i = 0; i < leading; ++i) {
        if (i) text += ", ";
        AppendPoint(text, x[i], y[i]);
    }
    if (shortened) {
        text += ", ..., ";
        AppendPoint(text, x[n - 1], y[n - 1]);
    }
    return text + ")";
}

// ---- TableFuncTerm

CompSignal TableFuncTerm::GetSignal() const {
    return CompSignal{CompType::IsTable(TypeOf(table_).get()) ? CompType::Function() : Types::InstructionType::Error(),
                      CompDimension::Undefined()};
}

CompTranslation TableFuncTerm::GetTranslation(const CompTranslationMap& map) const {
    // The code is not consulted here, so another code would need a case of its own in this
    // translation.
    return SM::Map([](const TranslationOption& t) { return TOM::StepwiseTable(t); }, TranslationOf(table_, map));
}

std::string TableFuncTerm::ToString() const {
    if (code_ != 0) ThrowInvalidState();
    return "step (" + TextOf(table_) + ")";
}

// ---- LambdaTerm

CompTermPtr LambdaTerm::GetResolvent(CompUnit& u) const {
    std::vector<CompTermPtr> arguments;
    arguments.reserve(arguments_.size());
    // Resolving works on u, where a table function expands into a hidden unit, so the order of
    // these steps is kept the same here and in GetInitial.
    for (const CompTermPtr& a : arguments_) arguments.push_back(ResolventOf(a, u));
    CompTermPtr function = ResolventOf(function_, u);
    return Make(std::move(function), std::move(arguments));
}

CompTermPtr LambdaTerm::GetInitial(CompUnit& u) const {
    std::vector<CompTermPtr> arguments;
    arguments.reserve(arguments_.size());
    for (const CompTermPtr& a : arguments_) arguments.push_back(InitialOf(a, u));
    CompTermPtr function = InitialOf(function_, u);
    return Make(std::move(function), std::move(arguments));
}

CompSignal LambdaTerm::GetSignal() const {
    const CompSignal error = CompSignal{Types::InstructionType::Error(), CompDimension::Undefined()};
    if (!CompType::IsFunction(TypeOf(function_).get())) return error;
    // The fold starts from the discrete scalar, which is therefore also the result when there are
    // no arguments.
    CompTypePtr t = CompType::DiscreteScalar();
    for (const CompTermPtr& a : arguments_) {
        CompTypePtr s = TypeOf(a);
        // Reduce takes a reference, so an argument without a type has to leave before it is
        // dereferenced.
        if (!s) return error;
        t = t->Reduce(*s);
        // Checked after each reduction, so the first argument that takes the result out of the
        // scalars ends the fold.
        if (!CompType::IsScalar(t.get())) return error;
    }
    return CompSignal{t, CompDimension::Undefined()};
}

CompTranslation LambdaTerm::GetTranslation(const CompTranslationMap& map) const {
    std::vector<CompTranslation> arguments;
    arguments.reserve(arguments_.size());
    for (const CompTermPtr& a : arguments_) arguments.push_back(TranslationOf(a, map));
    // The argument computations are gathered into one before the binding, but it is used only in
    // the continuation, once the function's value f is known. The inner lambda copies f because
    // the parameter is only a reference.
    return SimulationBuilder::Bind(
        TranslationOf(function_, map),
        [all = SM::OfArray(std::move(arguments))](const TranslationOption& f) {
            return SM::Map([f](const std::vector<TranslationOption>& xs) { return TOM::Apply(f, xs); }, all);
        });
}

std::string LambdaTerm::ToString() const {
    std::string text = TextOf(function_) + " (";
    for (std::size_t k = 0; k < arguments_.size(); ++k) {
        if (k) text += ", ";
        text += TextOf(arguments_[k]);
    }
    return text + ")";
}

}  // namespace Terms

// ---- TableExpr

namespace Exprs {

const std::vector<double>& TableExpr::Xs() const { return term_->X(); }
const std::vector<double>& TableExpr::Ys() const { return term_->Y(); }
const std::vector<double>& TableExpr::Slopes() const { return term_->K(); }

// Units are compared by address: the expression already bound to u is returned as it is, and for
// another unit a new one is made around the same term.
CompExprPtr TableExpr::GetResolvent(CompUnit& u) const { return &u == unit_ ? Self() : Make(&u, term_); }

CompSignal TableExpr::GetSignal() const { return CompSignal{CompType::Table(), CompDimension::Undefined()}; }

CompTranslation TableExpr::GetTranslation(const CompTranslationMap&) const {
    const std::vector<double>& x = term_->X();
    const std::vector<double>& y = term_->Y();
    std::vector<std::pair<double, double>> points;
    points.reserve(x.size());
    // The index runs over x and also reads y, relying on the equal lengths that FromXY enforces.
    // The slopes are not handed on; the simulation table is built from the points alone.
    for (std::size_t i = 0; i < x.size(); ++i) points.emplace_back(x[i], y[i]);
    return SimulationBuilder::Return(TOM::Table(::Simulation::Quendel::Table(std::move(points))));
}

CompTermPtr TableExpr::ToTerm() const { return term_; }

std::string TableExpr::ToString() const {
    std::string text = Terms::TableTerm::ToString(term_->X(), term_->Y());
    // For an initial unit the table with the single point (0, 1) reads "init (table ((0, 1)))".
    return IsInitialUnit(unit_) ? "init (" + text + ")" : text;
}

}  // namespace Exprs

}  // namespace Tarnwell::Lang::Computations
