/*
 * Builds the translations whose operands may have to wait: the conditional, the integral,
 * smoothing and delay, plus the stepwise table and the application of a lookup. The level of a
 * condition decides when a part is picked: during translation, once per run, at a point, or per
 * transact. Operands passed as plain translations are converted at once, so a wrong kind fails in
 * the call itself; lazy ones are wrapped and raise their errors only when they are run. For a
 * condition that varies with the point, ChoiceNode keeps a DoubleReader per part and sends every
 * read through the chosen one.
 */
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "LookupTranslationModule.h"
#include "ModelMessages.h"
#include "NumericScalars.h"
#include "RunHeld.h"
#include "RunKept.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TransactLevel.h"
#include "TranslationCompModule.h"
#include "TranslationException.h"
#include "TranslationKinds.h"
#include "TranslationModule.h"
#include "TranslationValueSD.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

namespace Q = ::Simulation::Quendel;
using Detail::DynamicsItemAt;

// toItem(toDynamics(ToDouble(x))) evaluated at the point, with the messages of those steps in
// their order, and without building the converted computations at every point.
double DoubleItemAt(const Translation& x, const Q::Point& p) {
    // The value is evaluated in its own type and converted afterwards, so one number is converted
    // per read and a boolean gives 1 or 0. A kind that is not numeric throws here, at evaluation,
    // and not while the translation is built.
    switch (x.index()) {
    case Detail::DoubleCase: return DynamicsItemAt(std::get<DoubleTranslation>(x).Value, p);
    case Detail::IntCase: return Detail::IntToDouble{}(DynamicsItemAt(std::get<IntTranslation>(x).Value, p));
    case Detail::BooleanCase: return Detail::BoolToDouble{}(DynamicsItemAt(std::get<BooleanTranslation>(x).Value, p));
    default: throw TranslationException(Messages::DoubleExpected);
    }
}

// A condition decided once per run: the chosen part's translation, whatever it is.
template <typename Condition>
SimulationOf<Translation> PerRun(Condition condition, LazyTranslation thenPart, LazyTranslation elsePart) {
    // The closure owns the condition and both holders, since it may be invoked long after this
    // call has returned, and once for each of several runs.
    return SimulationOf<Translation>([condition = std::move(condition), a = RunHeld<LazyTranslation>(std::move(thenPart)),
                                      b = RunHeld<LazyTranslation>(std::move(elsePart))](const Q::Run& run) {
        // Both branches are lvalues of one type, so this binds to a captured holder without
        // copying it. Only the chosen part is invoked with the run; an error in the other part
        // stays unseen.
        const RunHeld<LazyTranslation>& chosen = condition.Invoke(run) ? a : b;
        return chosen.Get().Invoke(run);
    });
}

// A part's translation as a reader of its double item: a scalar numeric constant or dynamics is
// read straight, with DoubleItemAt's values; anything else goes through DoubleItemAt at each
// point, which also gives its messages.
class DoubleReader {
public:
    // Sorts the translation once, so that later reads need only a switch on kind_. The body must
    // look at t_, because t has already been moved from. A kind that is not numeric raises nothing
    // here: kind_ stays Other and the error comes with the first read.
    explicit DoubleReader(Translation t) : t_(std::move(t)) {
        switch (t_.index()) {
        case Detail::DoubleCase: Keep(std::get<DoubleTranslation>(t_).Value, dynamics_, Kind::Dynamics); break;
        case Detail::IntCase: Keep(std::get<IntTranslation>(t_).Value, ints_, Kind::IntDynamics); break;
        case Detail::BooleanCase: Keep(std::get<BooleanTranslation>(t_).Value, booleans_, Kind::BooleanDynamics); break;
        default: break;
        }
    }

    double At(const Q::Point& p) const {
        switch (kind_) {
        case Kind::Constant: return constant_;
        case Kind::Dynamics: return dynamics_.Invoke(p);
        case Kind::IntDynamics: return Detail::IntToDouble{}(ints_.Invoke(p));
        case Kind::BooleanDynamics: return Detail::BoolToDouble{}(booleans_.Invoke(p));
        case Kind::Other: break;
        }
        // Arrays, the parameter, simulation and transact levels, and kinds that are not numeric
        // end up here. That is why t_ is kept whole even when a faster path exists for other
        // translations.
        return DoubleItemAt(t_, p);
    }

private:
    // Tells which member holds the value. The dynamics members that kind_ does not name are still
    // default constructed and must not be invoked.
    enum class Kind { Other, Constant, Dynamics, IntDynamics, BooleanDynamics };

    // Fills one fast path if the computation qualifies, and otherwise leaves kind_ at Other. The
    // value is stored before kind_ is set, so kind_ never names a member that was not filled.
    template <typename T>
    void Keep(const TranslationComp<T>& x, Dynamics<T>& dynamics, Kind dynamicsKind) {
        if (x.Rank() != 0) return;
        if (x.Case() == CompCase::ConstTranslation) {
            const T& c = x.ConstValue().Item();
            // A constant is converted once, here, and not at each read: the integer 3 is kept as
            // 3.0 and true as 1.0.
            if constexpr (std::is_same_v<T, double>) constant_ = c;
            else if constexpr (std::is_same_v<T, std::int32_t>) constant_ = Detail::IntToDouble{}(c);
            else constant_ = Detail::BoolToDouble{}(c);
            kind_ = Kind::Constant;
        } else if (x.Case() == CompCase::DynamicsTranslation) {
            // The dynamics keeps its own element type; the conversion to double is left to At,
            // which picks it by dynamicsKind.
            dynamics = x.DynamicsValue().Item();
            kind_ = dynamicsKind;
        }
    }

    Translation t_;
    Kind kind_ = Kind::Other;
    double constant_ = 0.0;
    Dynamics<double> dynamics_;
    Dynamics<std::int32_t> ints_;
    Dynamics<bool> booleans_;
};

// Nothing is translated at this call: the reader is built when the resulting simulation is run.
SimulationOf<DoubleReader> ReaderOf(LazyTranslation part) {
    return Q::SimulationModule::Map([](Translation t) { return DoubleReader(std::move(t)); }, std::move(part));
}

// A conditional whose condition varies with the point: each part is translated once per run, when
// first chosen, and a read only chooses and evaluates.
class ChoiceNode final : public Q::Detail::Node<Q::Point, double> {
public:
    // The then part must be at index 0 and the else part at index 1, as Eval indexes by the
    // condition.
    ChoiceNode(Dynamics<bool> condition, LazyTranslation thenPart, LazyTranslation elsePart)
        : condition_(std::move(condition)),
          parts_{RunKept<DoubleReader>(ReaderOf(std::move(thenPart))), RunKept<DoubleReader>(ReaderOf(std::move(elsePart)))} {}

    // The condition is evaluated anew at every read, and the part's reader is fetched by the run
    // of the point, so p.Run must not be null. If the condition holds at time 1 and fails at time
    // 2, reading them in that order translates the then part at the first read and the else part
    // only at the second.
    double Eval(const Q::Point& p) const override {
        const RunKept<DoubleReader>& chosen = parts_[condition_.Invoke(p) ? 0 : 1];
        return chosen.Apply(*p.Run, [&p](const DoubleReader& r) { return r.At(p); });
    }

private:
    Dynamics<bool> condition_;
    RunKept<DoubleReader> parts_[2];
};

// The operand as a double dynamics, converted when the operand is run.
TranslationValueModule::DeferredDynamics DeferredDouble(LazyTranslation x) {
    // Because the conversion is mapped over the lazy operand, an operand of the wrong kind throws
    // when it is run, not when Integ or SmoothN is called.
    return Q::SimulationModule::Map(
        [](const Translation& t) { return TranslationCompModule::toDynamics(ToDouble(t)); }, std::move(x));
}

// The counterpart of DeferredDouble for operands already translated: it converts now, so a wrong
// kind throws in the caller.
TranslationValue<Dynamics<double>> DoubleDynamics(const Translation& x) {
    return TranslationCompModule::toDynamics(ToDouble(x));
}

Translation DoubleDynamicsTranslation(TranslationValue<Dynamics<double>> value) {
    return DoubleTranslation{DynamicsTranslation(std::move(value))};
}

}  // namespace

SimulationOf<Translation> IfThenElse(const Translation& condition, LazyTranslation thenPart, LazyTranslation elsePart) {
    // Integer and double conditions are accepted too, through the conversion to boolean. An array
    // condition is refused before either part is touched.
    TranslationComp<bool> c = ToBoolean(condition);
    if (c.Rank() != 0) throw TranslationException(Messages::ScalarItemExpected);
    switch (c.Case()) {
    // The part is returned as it is, with no conversion to double, so a constant condition can
    // choose between strings or blocks as well as numbers. The two run-level cases below keep the
    // part's kind in the same way.
    case CompCase::ConstTranslation: return c.ConstValue().Item() ? thenPart : elsePart;
    case CompCase::ParameterTranslation:
        return PerRun(c.ParameterValue().Item(), std::move(thenPart), std::move(elsePart));
    case CompCase::SimulationTranslation:
        return PerRun(c.SimulationValue().Item(), std::move(thenPart), std::move(elsePart));
    // Here and in the transact case the result is a double, so both parts must be numeric where
    // they are chosen. The node is built without running either part, and a part of another kind
    // fails only when it is read.
    case CompCase::DynamicsTranslation: {
        Dynamics<double> d(std::make_shared<const ChoiceNode>(c.DynamicsValue().Item(), std::move(thenPart), std::move(elsePart)));
        return Q::SimulationBuilder::Return(Translation(DoubleDynamicsTranslation(TranslationItem(std::move(d)))));
    }
    case CompCase::TransactTranslation: {
        using DoubleComp = SimulationOf<TranslationComp<double>>;
        // The conversion is mapped on before the part is held, so what the holder yields is
        // already a double computation.
        auto toDouble = [](const Translation& t) { return ToDouble(t); };
        auto block = TransactLevel::IfThenElse(
            c.TransactValue().Item(), RunHeld<DoubleComp>(Q::SimulationModule::Map(toDouble, std::move(thenPart))),
            RunHeld<DoubleComp>(Q::SimulationModule::Map(toDouble, std::move(elsePart))));
        return Q::SimulationBuilder::Return(Translation(DoubleTranslation{TransactTranslation(TranslationItem(std::move(block)))}));
    }
    }
    // Each of the five cases above returns, so this is reached only for a value of Case() outside
    // them.
    Detail::WrongCase();
}

// The derivative stays deferred, which lets it refer to the integral being defined; the initial
// value is converted at once and cannot wait for the result in that way.
Translation Integ(LazyTranslation derivative, const Translation& initial) {
    auto f = DeferredDouble(std::move(derivative));
    auto i = DoubleDynamics(initial);
    return DoubleDynamicsTranslation(TranslationValueModule::integ(std::move(f), i));
}

// Both the input and the delay time are deferred here, unlike in DelayN, so either may refer to
// the result. The order is passed on without a check.
Translation SmoothN(LazyTranslation input, LazyTranslation delayTime, std::int32_t order, const Translation& initial) {
    auto x = DeferredDouble(std::move(input));
    auto t = DeferredDouble(std::move(delayTime));
    auto i = DoubleDynamics(initial);
    return DoubleDynamicsTranslation(TranslationValueModule::smoothN(std::move(x), std::move(t), order, i));
}

// Only the input is deferred. The delay time is converted in this call, so it has to be available
// as a translation before the result exists.
Translation DelayN(LazyTranslation input, const Translation& delayTime, std::int32_t order, const Translation& initial) {
    auto x = DeferredDouble(std::move(input));
    auto t = DoubleDynamics(delayTime);
    auto i = DoubleDynamics(initial);
    return DoubleDynamicsTranslation(TranslationValueModule::delayN(std::move(x), t, order, i));
}

// Accepts a lookup whose table is a single item, not an array of tables, and wraps that same value
// as a stepwise table; no points are recomputed here.
Translation StepwiseTable(const Translation& table) {
    LookupTranslation lookup = ToLookup(table);
    const TranslationValue<TableElement>& value = LookupTranslationModule::toTable(lookup);
    if (!value.IsItem()) throw TranslationException(Messages::ScalarItemExpected);
    return LookupTranslation{StepwiseTableTranslation{value}};
}

// The checks run from the function to the argument count to the argument's kind, so two arguments
// give the count error even if the first is a string. The count must be tested before arguments[0]
// is read, as the span may be empty.
Translation Apply(const Translation& function, std::span<const Translation> arguments) {
    const auto* lookup = std::get_if<LookupTranslation>(&function);
    if (!lookup) throw TranslationException(Messages::FunctionExpected);
    if (arguments.size() != 1) throw TranslationException(Messages::OneArgumentOnly);
    return DoubleTranslation{LookupTranslationModule::apply(*lookup, ToDouble(arguments[0]))};
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
