#include "TranslationValueSD.h"

#include <memory>
#include <utility>

#include "CompiledFormulas.h"
#include "Simulation.Quendel/Lazy.h"
#include "Simulation.Quendel/MemoCells.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TranslationValueModule.h"

namespace Tarnwell::Lang::Translations::TranslationValueModule {

namespace Q = ::Simulation::Quendel;

namespace {

// The dynamics of a deferred operand: at a point, the operand's scalar dynamics for the point's
// run, translated at the first evaluation of the run and kept for the rest of it (a failed
// translation keeps nothing, so the next evaluation tries again), then evaluated at the point.
// The kept dynamics is read in place, without copying its handle, and the integration, which reads
// derivatives at every grid point and phase, calls it in place of this node.
class DeferredNode final : public Q::Detail::Node<Q::Point, double> {
public:
    // A derivative is compiled with the auxiliaries it reads where it can be.
    DeferredNode(DeferredDynamics operand, bool derivative) : operand_(std::move(operand)), derivative_(derivative) {}

    double Eval(const Q::Point& p) const override {
        const Q::Run& run = *p.Run;
        if (const Dynamics<double>* d = slot_.Peek(run)) return d->Invoke(p);
        return Resolved(run).Invoke(p);
    }

    const Q::Detail::Computation<Q::Point, double>* Forwarded(const Q::Run& run) const override { return &Resolved(run); }

private:
    const Dynamics<double>& Resolved(const Q::Run& run) const {
        return slot_.Get(
            run,
            [this](const Q::Run& r) {
                Dynamics<double> d = toItem(operand_.Invoke(r));
                return derivative_ ? Detail::CompiledDerivative(d) : d;
            },
            Q::SimulationModule::MemoMisuseMessage);
    }

    DeferredDynamics operand_;
    bool derivative_;
    mutable Q::Detail::RunSlot<Dynamics<double>> slot_;
};

// A lazy value of the operand's dynamics. Forcing it runs nothing. The lazy cell is made inside
// the run that translates the model and registers with it: the operand usually leads back to the
// result (a flow refers to its stock), and the run's end breaks that cycle there.
Q::Lazy<Dynamics<double>> Deferred(DeferredDynamics operand, bool derivative = false) {
    Dynamics<double> d(std::make_shared<const DeferredNode>(std::move(operand), derivative));
    return Q::Lazy<Dynamics<double>>::Create([d = std::move(d)] { return d; });
}

}  // namespace

TranslationValue<Dynamics<double>> integ(DeferredDynamics derivative, const TranslationValue<Dynamics<double>>& initial) {
    auto f = Deferred(std::move(derivative), true);
    return TranslationItem(Q::SD::Integ(std::move(f), toItem(initial)));
}

TranslationValue<Dynamics<double>> smoothN(DeferredDynamics input, DeferredDynamics delayTime, std::int32_t order,
                                           const TranslationValue<Dynamics<double>>& initial) {
    auto x = Deferred(std::move(input));
    auto t = Deferred(std::move(delayTime));
    return TranslationItem(Q::SD::SmoothNI(std::move(x), std::move(t), order, toItem(initial)));
}

TranslationValue<Dynamics<double>> delayN(DeferredDynamics input, const TranslationValue<Dynamics<double>>& delayTime,
                                          std::int32_t order, const TranslationValue<Dynamics<double>>& initial) {
    auto x = Deferred(std::move(input));
    Dynamics<double> t = toItem(delayTime);
    return TranslationItem(Q::SD::DelayNI(std::move(x), std::move(t), order, toItem(initial)));
}

}  // namespace Tarnwell::Lang::Translations::TranslationValueModule
