// Integrals, delays, smoothings and net present values: their expansions into hidden units.
#include <stdexcept>

#include "DelayNTerm.h"
#include "IntegTerm.h"
#include "NpvTerm.h"
#include "SmoothNTerm.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/exprs/sd/IntegExpr.h"
#include "equation-language/computations/exprs/sd/SmoothNExpr.h"
#include "equation-language/computations/spaces/CompSubSpace.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::Terms {

namespace {

// The three spaces of an integral, delay or smoothing: the main one named by the class, and the
// delayed and singular ones named after it.
struct Group {
    CompSubSpace& Main;
    CompSubSpace& Delayed;
    CompSubSpace& Singular;

    Group(CompUnit& u, ExpansionClass& cls, const char* delayedSuffix)
        : Group(*u.Space(), cls.TakeName(), delayedSuffix) {}

private:
    Group(CompSpace& parent, const std::string& main, const char* delayedSuffix)
        : Main(MakeHiddenSpace(HiddenSpaceKind::Dependent, parent, main)),
          Delayed(MakeHiddenSpace(HiddenSpaceKind::Delayed, parent, main + delayedSuffix)),
          Singular(MakeHiddenSpace(HiddenSpaceKind::Singular, parent, main + ".(singular)")) {}
};

CompUnit& Allocate(CompSubSpace& space, const char* name) { return *space.HiddenUnits().Allocate(name); }

// The raw expression of a hidden unit that computes t; none when t is absent.
void SetTerm(CompUnit& unit, const CompTermPtr& t) {
    if (t) unit.SetRawExpr(Exprs::TermExpr::Make(nullptr, t));
}

// The value unit's initial unit, made now; the value becomes an input of u.
void TouchValue(CompUnit& u, CompUnit& value) {
    value.Initial();
    u.Inputs().Add(value);
}

void SetValue(CompUnit& value, const CompExprPtr& e) {
    value.SetLevel(CompLevel::Iterant);
    value.SetRawExpr(e);
}

// A delay or smoothing: its group made, the expressions set, a reference to the value returned. A
// smoothing keeps its time as "(value)" beside the input; a delay as "(delay)" in the main space.
template <typename Expr>
CompTermPtr ExpandDelayed(CompUnit& u, ExpansionClass& cls, const DelayedTerm& t, bool smoothing) {
    Group g(u, cls, smoothing ? ".(delay)" : ".(diff)");
    CompUnit& input = Allocate(g.Delayed, "(input)");
    CompUnit& delay = smoothing ? Allocate(g.Delayed, "(value)") : Allocate(g.Main, "(delay)");
    CompUnit& synch = Allocate(g.Singular, "(synch)");
    CompUnit& entity = Allocate(g.Main, "(entity)");
    CompUnit& value = Allocate(g.Main, "(value)");
    TouchValue(u, value);
    auto e = Expr::Make(value, input, delay, synch, entity, t.Initial(), t.Order());
    SetTerm(input, t.Input());
    SetTerm(delay, t.DelayTime());
    synch.SetRawExpr(std::make_shared<const typename Expr::Synch>(e));
    entity.SetRawExpr(std::make_shared<const typename Expr::Entity>(e));
    SetValue(value, e);
    return ReferenceTerm::Make(value);
}

CompTermPtr Ref(CompUnit& u) { return ReferenceTerm::Make(u); }
CompTermPtr Add(CompTermPtr a, CompTermPtr b) { return NumericDiTerm::Make(std::move(a), std::move(b), 0); }
CompTermPtr Mult(CompTermPtr a, CompTermPtr b) { return NumericDiTerm::Make(std::move(a), std::move(b), 2); }
CompTermPtr Div(CompTermPtr a, CompTermPtr b) { return NumericDiTerm::Make(std::move(a), std::move(b), 3); }
CompTermPtr Neg(CompTermPtr a) { return NumericMonoTerm::Make(std::move(a), 0); }
CompTermPtr One() { return IntegerTerm::Make(1); }

// The hidden units of a net present value, each an input of u in this order.
struct PresentValueUnits {
    CompUnit& Dt;
    CompUnit& Df;
    CompUnit& Stream;
    CompUnit& Rate;
    CompUnit& Factor;
    CompUnit& Accum;

    explicit PresentValueUnits(CompSubSpace& s)
        : Dt(Allocate(s, "(dt)")), Df(Allocate(s, "(df)")), Stream(Allocate(s, "(stream)")),
          Rate(Allocate(s, "(rate)")), Factor(Allocate(s, "(factor)")), Accum(Allocate(s, "(accum)")) {}

    void AddTo(CompUnit& u) {
        for (CompUnit* x : {&Dt, &Df, &Stream, &Rate, &Factor, &Accum}) u.Inputs().Add(*x);
    }

    // ([accum] + (([dt] * [stream]) * [df])) * [factor]
    CompTermPtr Result() { return Mult(Add(Ref(Accum), Mult(Mult(Ref(Dt), Ref(Stream)), Ref(Df))), Ref(Factor)); }
};

}  // namespace

// ---- integ

ExpansionClass& IntegTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(integ-");
    return c;
}

CompTermPtr IntegTerm::GetResolvent(CompUnit& u) const {
    Group g(u, Expansion(), ".(delay)");
    CompUnit& value = Allocate(g.Main, "(value)");
    CompUnit& diff = Allocate(g.Delayed, "(diff)");
    CompUnit& synch = Allocate(g.Singular, "(synch)");
    CompUnit& entity = Allocate(g.Main, "(entity)");
    TouchValue(u, value);
    auto e = Exprs::IntegExpr::Make(value, diff, synch, entity, initial_);
    SetTerm(diff, derivative_);
    synch.SetRawExpr(std::make_shared<const Exprs::IntegExpr::Synch>(e));
    entity.SetRawExpr(std::make_shared<const Exprs::IntegExpr::Entity>(e));
    SetValue(value, e);
    return ReferenceTerm::Make(value);
}

// ---- delayN and smoothN

DelayedTerm::DelayedTerm(CompTermPtr input, CompTermPtr delay, CompTermPtr initial, std::int32_t order)
    : input_(std::move(input)), delay_(std::move(delay)), initial_(std::move(initial)), order_(order) {
    if (order_ < 1) throw std::invalid_argument("The order of a delay must be at least 1.");
}

std::string DelayedTerm::Text(const char* name) const {
    return Cat({name, " (", TextOf(input_), ", ", TextOf(delay_), ", ", NumberText::ToString(order_), ", ",
                TextOf(initial_), ")"});
}

ExpansionClass& DelayNTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(delayN-");
    return c;
}

CompTermPtr DelayNTerm::GetResolvent(CompUnit& u) const {
    return ExpandDelayed<Exprs::DelayNExpr>(u, Expansion(), *this, false);
}

ExpansionClass& SmoothNTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(smoothN-");
    return c;
}

CompTermPtr SmoothNTerm::GetResolvent(CompUnit& u) const {
    return ExpandDelayed<Exprs::SmoothNExpr>(u, Expansion(), *this, true);
}

// ---- npv and npve

CompTermPtr PresentValueTerm::Expand(CompUnit& u, ExpansionClass& cls, bool stepwise) const {
    CompSubSpace& space = cls.OpenSpace(u);
    PresentValueUnits v(space);
    CompUnit* beta = stepwise ? &Allocate(space, "(beta)") : nullptr;
    v.AddTo(u);
    if (beta) u.Inputs().Add(*beta);
    // df decays at the rate, continuously or, divided by beta, in steps.
    CompTermPtr decay = Mult(Neg(Ref(v.Df)), Ref(v.Rate));
    SetTerm(v.Dt, step_);
    SetTerm(v.Df, beta ? IntegTerm::Make(Div(std::move(decay), Ref(*beta)), Div(One(), Ref(*beta)))
                       : IntegTerm::Make(std::move(decay), One()));
    SetTerm(v.Stream, stream_);
    SetTerm(v.Rate, rate_);
    SetTerm(v.Factor, factor_);
    SetTerm(v.Accum, IntegTerm::Make(Mult(Ref(v.Stream), Ref(v.Df)), initial_));
    if (beta) SetTerm(*beta, Add(One(), Mult(Ref(v.Rate), Ref(v.Dt))));
    return v.Result();
}

std::string PresentValueTerm::Text(const char* name) const {
    return Cat({name, "(", TextOf(stream_), ", ", TextOf(rate_), ", ", TextOf(initial_), ", ", TextOf(factor_), ")"});
}

ExpansionClass& NpvTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(npv-");
    return c;
}

CompTermPtr NpvTerm::GetResolvent(CompUnit& u) const { return Expand(u, Expansion(), false); }

// (w + h s) f
CompTermPtr NpvTerm::GetInitial(CompUnit& u) const {
    return Mult(Add(initial_, Mult(step_, stream_)), factor_)->GetInitial(u);
}

ExpansionClass& NpveTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(npv-");
    return c;
}

CompTermPtr NpveTerm::GetResolvent(CompUnit& u) const { return Expand(u, Expansion(), true); }

// (w + h s / (1 + r h)) f
CompTermPtr NpveTerm::GetInitial(CompUnit& u) const {
    return Mult(Add(initial_, Div(Mult(step_, stream_), Add(One(), Mult(rate_, step_)))), factor_)->GetInitial(u);
}

}  // namespace Tarnwell::Lang::Computations::Terms
