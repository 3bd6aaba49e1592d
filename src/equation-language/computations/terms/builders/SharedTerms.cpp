// The shared terms of the bare built-in names and the builders of the built-in functions that
// are trees of simpler terms.
#include "equation-language/computations/CompTerm.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/levels/LetTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/computations/terms/sd/SmoothNTerm.h"
#include "equation-language/computations/terms/variables/RunIndexTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"

namespace Tarnwell::Lang::Computations {

// Each accessor builds its term on the first call and afterwards returns a reference to the same
// pointer. Being local to the function, the term does not depend on the order in which static
// objects of different source files are initialised.
#define TARNWELL_LANG_SHARED_TERM(Member, Expression) \
    const CompTermPtr& CompTerm::Member() {           \
        static const CompTermPtr term = Expression;   \
        return term;                                  \
    }
// Start time, stop time and the step sizes are variables looked up by unit name, not numbers, so
// one shared term can serve runs with different settings.
TARNWELL_LANG_SHARED_TERM(StartTime, Terms::VariableTerm::Make(CompUnitNames::StartTime()))
TARNWELL_LANG_SHARED_TERM(StopTime, Terms::VariableTerm::Make(CompUnitNames::StopTime()))
TARNWELL_LANG_SHARED_TERM(Time, Terms::TimeTerm::Make())
TARNWELL_LANG_SHARED_TERM(DTime, Terms::VariableTerm::Make(CompUnitNames::DT()))
TARNWELL_LANG_SHARED_TERM(MinDTime, Terms::VariableTerm::Make(CompUnitNames::DTMin()))
TARNWELL_LANG_SHARED_TERM(MaxDTime, Terms::VariableTerm::Make(CompUnitNames::DTMax()))
TARNWELL_LANG_SHARED_TERM(Pi, Terms::DoubleTerm::Make(3.141592653589793))
TARNWELL_LANG_SHARED_TERM(True, Terms::BooleanTerm::Make(true))
TARNWELL_LANG_SHARED_TERM(False, Terms::BooleanTerm::Make(false))
TARNWELL_LANG_SHARED_TERM(RunIndex, Terms::RunIndexTerm::Make())
TARNWELL_LANG_SHARED_TERM(RunCount, Terms::RunCountTerm::Make())
#undef TARNWELL_LANG_SHARED_TERM

namespace {

using namespace Terms;

// These values are passed straight to the term classes as operator codes, so they must agree with
// the codes those classes use. Numbers repeat between the enums (2 is both Mul and Less, 4 both
// Round and Greater); separate enum types keep a code from reaching the wrong helper.
enum Numeric { Add = 0, Sub = 1, Mul = 2, Div = 3 };
enum Mono { Round = 4, Sin = 7, Cos = 8 };
enum Relation { Less = 2, Greater = 4 };
constexpr std::int32_t And = 0;

// The helpers take the code between the operands so that the trees below read like formulas, while
// the terms' own Make takes it last.
CompTermPtr Op(CompTermPtr a, Numeric code, CompTermPtr b) { return NumericDiTerm::Make(std::move(a), std::move(b), code); }
CompTermPtr Rel(CompTermPtr a, Relation code, CompTermPtr b) { return RelationTerm::Make(std::move(a), std::move(b), code); }
CompTermPtr Both(CompTermPtr a, CompTermPtr b) { return LogicalDiTerm::Make(std::move(a), std::move(b), And); }
CompTermPtr If(CompTermPtr c, CompTermPtr a, CompTermPtr b) {
    return InlineConditionTerm::Make(std::move(c), std::move(a), std::move(b));
}
CompTermPtr Double(double x) { return DoubleTerm::Make(x); }
CompTermPtr Integer(std::int32_t x) { return IntegerTerm::Make(x); }

// time + dt / 2.0 or time - dt / 2.0: the middle of the coming or the past step.
CompTermPtr HalfStep(Numeric sign) { return Op(CompTerm::Time(), sign, Op(CompTerm::DTime(), Div, Double(2.0))); }

// The phase is 2 * pi * time / period, measured from time zero and not from the start of the run.
// With period 4 and time 1 it is pi / 2, so the sine wave stands at its amplitude and the cosine
// wave at zero. The period must not be zero.
CompTermPtr Wave(Mono f, CompTermPtr amplitude, CompTermPtr period) {
    CompTermPtr phase = Op(Op(Op(Double(2.0), Mul, CompTerm::Pi()), Mul, CompTerm::Time()), Div, std::move(period));
    return Op(std::move(amplitude), Mul, NumericMonoTerm::Make(std::move(phase), f));
}

// (x / s) - 1: the input's growth over its smoothed value.
CompTermPtr Growth(const CompTermPtr& x, CompTermPtr smoothed) { return Op(Op(x, Div, std::move(smoothed)), Sub, Integer(1)); }

// 1 while the coming step's middle lies between start and start + width, else 0.
CompTermPtr PulseBody(CompTermPtr start, CompTermPtr width) {
    CompTermPtr half = HalfStep(Add);
    // The end copies start, so it has to be built before start is moved into the comparison below.
    // With dt 1, start 5 and width 1, time 4 tests 4.5 and gives 0, time 5 tests 5.5 and gives 1,
    // and time 6 tests 6.5 and gives 0.
    CompTermPtr end = Op(start, Add, std::move(width));
    CompTermPtr within = Both(Rel(half, Greater, std::move(start)), Rel(half, Less, std::move(end)));
    return If(std::move(within), Double(1.0), Double(0.0));
}

}  // namespace

// The result keeps the order and size of the input, and an empty list gives an empty list.
std::vector<CompTermPtr> CompTerm::Init(const std::vector<CompTermPtr>& terms) {
    std::vector<CompTermPtr> r;
    r.reserve(terms.size());
    for (const CompTermPtr& t : terms) r.push_back(InitTerm::Make(t));
    return r;
}

// Testing the middle of the step keeps a small rounding error in time from moving the jump to a
// neighbouring grid point. With dt 1 and step time 5, time 4 tests 4.5 and gives 0, while time 5
// tests 5.5 and gives the height.
CompTermPtr CompTerm::Step(CompTermPtr height, CompTermPtr stepTime) {
    return DiscreteTerm::Make(If(Rel(HalfStep(Add), Greater, std::move(stepTime)), std::move(height), Double(0.0)));
}

CompTermPtr CompTerm::Pulse(CompTermPtr start, CompTermPtr width) {
    return DiscreteTerm::Make(PulseBody(std::move(start), std::move(width)));
}

CompTermPtr CompTerm::Pulse(CompTermPtr start, CompTermPtr width, CompTermPtr interval) {
    // With a non-positive interval, or until time has passed start, the shift is zero and the
    // pulse stands at start itself, as in the form without an interval. Otherwise start moves by a
    // whole number of intervals: for start 5, interval 4 and time 13 the ratio is 2, the shift 8
    // and the shifted start 13.
    CompTermPtr repeats = Both(Rel(interval, Greater, Double(0.0)), Rel(Time(), Greater, start));
    CompTermPtr latest = Op(NumericMonoTerm::Make(Op(Op(Time(), Sub, start), Div, interval), Round), Mul, interval);
    CompTermPtr shift = If(std::move(repeats), std::move(latest), Double(0.0));
    // The shifted start is read twice by the pulse; it is computed once per grid point.
    return DiscreteTerm::Make(LetTerm::Make(Op(start, Add, std::move(shift)),
                                            [width = std::move(width)](const CompTermPtr& s) { return PulseBody(s, width); }));
}

// The end is tested with the middle of the past step and the start with that of the coming one, so
// the grid point at end still takes the rising branch, where both branches agree. With slope 2,
// start 1, end 4 and dt 1, time 3 gives 4, time 4 gives 6, and time 5 holds 6.
CompTermPtr CompTerm::Ramp(CompTermPtr slope, CompTermPtr start, CompTermPtr end) {
    CompTermPtr rising = Op(slope, Mul, Op(Time(), Sub, start));
    CompTermPtr reached = Op(slope, Mul, Op(end, Sub, start));
    CompTermPtr after = If(Rel(HalfStep(Sub), Less, end), std::move(rising), std::move(reached));
    return DiscreteTerm::Make(If(Rel(HalfStep(Add), Greater, start), std::move(after), Integer(0)));
}

// The result is input * (1 + trend * horizon), where the trend is the growth over the smoothed
// input divided by the averaging time. Input 110, smoothed value 100, averaging time 5 and horizon
// 10 give a trend of 0.02 and a forecast of 132. Smoothing starts from the input's own initial
// value, so the forecast starts out equal to the input.
CompTermPtr CompTerm::Forecast(CompTermPtr input, CompTermPtr averageTime, CompTermPtr horizon) {
    CompTermPtr smoothed = SmoothNTerm::Make(input, averageTime, InitTerm::Make(input), 1);
    CompTermPtr trend = Op(Growth(input, std::move(smoothed)), Div, std::move(averageTime));
    return Op(input, Mul, Op(Integer(1), Add, Op(std::move(trend), Mul, std::move(horizon))));
}

CompTermPtr CompTerm::Trend(CompTermPtr input, CompTermPtr averageTime, CompTermPtr initialTrend) {
    // This start value is chosen so that the first trend comes out as initialTrend. Input 120,
    // trend 0.04 and averaging time 5 give 120 / 1.2 = 100; the growth is then 0.2, and divided by
    // 5 it is 0.04 again. The input must not start at zero, since the growth divides by the
    // smoothed value.
    CompTermPtr initial = Op(InitTerm::Make(input), Div,
                             Op(Integer(1), Add, Op(std::move(initialTrend), Mul, InitTerm::Make(averageTime))));
    CompTermPtr smoothed = SmoothNTerm::Make(input, averageTime, std::move(initial), 1);
    return Op(Growth(input, std::move(smoothed)), Div, std::move(averageTime));
}

CompTermPtr CompTerm::SinWave(CompTermPtr amplitude, CompTermPtr period) {
    return Wave(Sin, std::move(amplitude), std::move(period));
}

CompTermPtr CompTerm::CosWave(CompTermPtr amplitude, CompTermPtr period) {
    return Wave(Cos, std::move(amplitude), std::move(period));
}

// Each branch gets a transact barrier of its own, while the condition is passed on as it is.
CompTermPtr CompTerm::SelectBlock(CompTermPtr condition, CompTermPtr thenChain, CompTermPtr elseChain) {
    return SelectBlockTerm::Make(std::move(condition), TransactBarrierTerm::Make(std::move(thenChain)),
                                 TransactBarrierTerm::Make(std::move(elseChain)));
}

// Wrapping both parameters in const fixes them for the run, so a parameter that varies in time
// contributes just its initial value. The macro pastes Name into the method and the term class
// alike, so a new two-parameter stream needs both names to follow this pattern.
#define TARNWELL_LANG_STREAM_BUILDER2(Name)                                                  \
    CompTermPtr CompTerm::Name##Stream(CompTermPtr a, CompTermPtr b) {                       \
        return Name##StreamTerm::Make(ConstantTerm::Make(std::move(a)), ConstantTerm::Make(std::move(b))); \
    }
TARNWELL_LANG_STREAM_BUILDER2(Random)
TARNWELL_LANG_STREAM_BUILDER2(RandomInt)
TARNWELL_LANG_STREAM_BUILDER2(Normal)
TARNWELL_LANG_STREAM_BUILDER2(Erlang)
TARNWELL_LANG_STREAM_BUILDER2(Binomial)
#undef TARNWELL_LANG_STREAM_BUILDER2

CompTermPtr CompTerm::TriangularStream(CompTermPtr a, CompTermPtr b, CompTermPtr c) {
    return TriangularStreamTerm::Make(ConstantTerm::Make(std::move(a)), ConstantTerm::Make(std::move(b)),
                                      ConstantTerm::Make(std::move(c)));
}

}  // namespace Tarnwell::Lang::Computations
