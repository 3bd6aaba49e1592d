#include "PointKept.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <variant>

#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Run.h"
#include "Tarnwell.Lang.Translations/TranslationComp.h"
#include "Tarnwell.Lang.Translations/TranslationValue.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {

namespace {

namespace Q = ::Simulation::Quendel;

// The value at the grid point read last, while no event has run since: an event may change what
// the unit reads, while computing other grid points (the integration's steps) does not, so that
// the readers of a flow in one pass of the integration share its value. Event points (phase -1)
// always evaluate. A unit's translation belongs to one run, so the node is read by one thread. The
// run is told by its id alone, which no other run of the process shares (a run made at a freed
// run's address has another); one node per unit, so every word of it is paid once per equation.
class PointKeptNode final : public Q::Detail::Node<Q::Point, double> {
public:
    explicit PointKeptNode(Q::Dynamics<double> m) : m_(std::move(m)) {}

    double Eval(const Q::Point& p) const override {
        if (p.Phase >= 0 && p.Iteration == iteration_ && p.Phase == phase_ && p.Time == time_ && p.Run->UniqueId == runId_ &&
            p.Run->EventCount() == events_)
            return value_;
        return Evaluate(p);
    }

private:
    // Apart, so that a read of the kept value saves no registers.
    [[gnu::noinline]] double Evaluate(const Q::Point& p) const {
        const double v = m_.Invoke(p);
        if (p.Phase >= 0) {
            runId_ = p.Run->UniqueId;
            iteration_ = p.Iteration;
            phase_ = p.Phase;
            time_ = p.Time;
            events_ = p.Run->EventCount();
            value_ = v;
        }
        return v;
    }

    Q::Dynamics<double> m_;
    mutable std::int64_t runId_ = 0;
    mutable std::uint64_t events_ = 0;
    mutable std::int32_t iteration_ = -1;
    mutable std::int32_t phase_ = -1;
    mutable double time_ = 0.0;
    mutable double value_ = 0.0;
};
// With the shared count, 88 bytes: the allocator's 96-byte size.
static_assert(sizeof(PointKeptNode) <= 72);

}  // namespace

TranslationOption KeptAtGridPoints(TranslationOption option) {
    auto* some = std::get_if<SomeTranslation>(&option);
    if (!some) return option;
    auto* d = std::get_if<DoubleTranslation>(&some->Value);
    if (!d || d->Value.Case() != CompCase::DynamicsTranslation || d->Value.Rank() != 0) return option;
    const Q::Dynamics<double>& m = d->Value.DynamicsValue().Item();
    // Stocks and other memoised nodes keep their values already, and so does a unit that only
    // passes on another unit's kept value; reading the time costs less than the check would.
    if (!m || m.GetNode()->Memo() || typeid(*m.GetNode()) == typeid(PointKeptNode) ||
        m.GetNode() == Q::DynamicsModule::Time().GetNode())
        return option;
    Q::Dynamics<double> kept(std::make_shared<const PointKeptNode>(m));
    d->Value = DynamicsTranslation(TranslationItem(std::move(kept)));
    return option;
}

}  // namespace Tarnwell::Lang::Translations::Detail::Translator
