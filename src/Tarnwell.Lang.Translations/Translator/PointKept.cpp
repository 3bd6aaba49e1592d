#include "PointKept.h"

#include <cstdint>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>
#include <variant>

#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Formula.h"
#include "Simulation.Quendel/Run.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "Tarnwell.Lang.Translations/TranslationComp.h"
#include "Tarnwell.Lang.Translations/TranslationValue.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {

namespace {

namespace Q = ::Simulation::Quendel;

// A value kept at a point: valid while no event has run since in its run.
struct Kept {
    std::int64_t runId = 0;
    std::uint64_t events = 0;
    std::int32_t iteration = -1;
    std::int32_t phase = -1;
    double time = 0.0;
    double value = 0.0;

    bool At(const Q::Point& p) const {
        return p.Iteration == iteration && p.Phase == phase && p.Time == time && p.Run->UniqueId == runId &&
               p.Run->EventCount() == events;
    }
    // Whether p lies before this point of the same run, in the order of the grid.
    bool After(const Q::Point& p) const {
        return p.Run->UniqueId == runId && (p.Iteration < iteration || (p.Iteration == iteration && p.Phase < phase));
    }
    void Set(const Q::Point& p, double v) {
        runId = p.Run->UniqueId;
        iteration = p.Iteration;
        phase = p.Phase;
        time = p.Time;
        events = p.Run->EventCount();
        value = v;
    }
};

// What a unit of a run whose values depend on the point alone evaluates through once it was asked
// for a point before the one it kept: its last two values, so that a reader that takes one unit
// at every point of a short run before the next unit finds each unit's inputs there, and, once
// asked a second time for a grid point more than one iteration back, a table of the whole grid,
// for such readers over longer runs. An integral catching up with its derivative goes back one
// iteration, and one first read late goes back once: neither makes tables.
class BehindNode final : public Q::Detail::Node<Q::Point, double> {
public:
    explicit BehindNode(Q::Dynamics<double> m) : m_(std::move(m)) {}

    double Eval(const Q::Point& p) const override {
        if (latest_.At(p)) return latest_.value;
        if (before_.At(p)) {
            std::swap(latest_, before_);
            return latest_.value;
        }
        if (!values_ && p.Run->UniqueId == latest_.runId && p.Iteration + 1 < latest_.iteration && ++farReads_ == 2 &&
            GridSlot(p) != Q::Point::NoSlot)
            MakeTable(p);
        std::uint32_t slot = Q::Point::NoSlot;
        if (values_) {
            slot = GridSlot(p);
            if (slot != Q::Point::NoSlot && (filled_[slot / 64] >> (slot % 64) & 1)) return Keep(p, values_[slot]);
        }
        const double v = m_.Invoke(p);
        if (slot != Q::Point::NoSlot) {
            values_[slot] = v;
            filled_[slot / 64] |= std::uint64_t{1} << (slot % 64);
        }
        return Keep(p, v);
    }

private:
    // The slot of a grid point at its grid time; NoSlot for any other point.
    static std::uint32_t GridSlot(const Q::Point& p) {
        if (p.Phase < 0 || p.Iteration >= Q::SpecsModule::iterationCount(*p.Specs)) return Q::Point::NoSlot;
        const std::uint32_t slot = Q::PointModule::gridSlot(p.Iteration, p.Phase, Q::SpecsModule::phaseCount(*p.Specs));
        if (slot == Q::Point::NoSlot || p.Time != Q::SpecsModule::integTime(*p.Specs, p.Iteration, p.Phase))
            return Q::Point::NoSlot;
        return slot;
    }

    // A table of the grid of p's run, when the run has room for it.
    void MakeTable(const Q::Point& p) const {
        const std::int64_t slots =
            static_cast<std::int64_t>(Q::SpecsModule::iterationCount(*p.Specs)) * Q::SpecsModule::phaseCount(*p.Specs);
        if (slots <= 0 || !p.Run->TakeKeptRoom(slots)) return;
        const auto n = static_cast<std::size_t>(slots);
        std::unique_ptr<double[]> values(new (std::nothrow) double[n]);
        std::unique_ptr<std::uint64_t[]> filled(new (std::nothrow) std::uint64_t[(n + 63) / 64]());
        if (!values || !filled) return;
        values_ = std::move(values);
        filled_ = std::move(filled);
    }

    double Keep(const Q::Point& p, double v) const {
        before_ = latest_;
        latest_.Set(p, v);
        return v;
    }

    Q::Dynamics<double> m_;
    mutable Kept latest_, before_;
    mutable int farReads_ = 0;  // more than an iteration behind, counted up to the second
    mutable std::unique_ptr<double[]> values_;
    mutable std::unique_ptr<std::uint64_t[]> filled_;
};

// The value at the point read last, while no event has run since: an event may change what the
// unit reads, while computing other grid points (the integration's steps) does not, so that the
// readers of a flow in one pass of the integration share its value. Where the run's values depend
// on the point alone (Run::KeepsPointValues), event points keep their value too, and a unit asked
// for a point before the one it keeps evaluates through a BehindNode from then on. A unit's
// translation belongs to one run, so the node is read by one thread. The run is told by its id
// alone, which no other run of the process shares (a run made at a freed run's address has
// another); one node per unit, so every word of it is paid once per equation.
class PointKeptNode final : public Q::Detail::Node<Q::Point, double> {
public:
    explicit PointKeptNode(Q::Dynamics<double> m) : m_(std::move(m)) {}

    double Eval(const Q::Point& p) const override {
        if (kept_.At(p)) return kept_.value;
        return Evaluate(p);
    }

    const Q::Dynamics<double>& Inner() const noexcept { return m_; }

private:
    // Apart, so that a read of the kept value saves no registers.
    [[gnu::noinline]] double Evaluate(const Q::Point& p) const {
        const bool whole = p.Run->KeepsPointValues();
        if (whole && kept_.After(p) && typeid(*m_.GetNode()) != typeid(BehindNode))
            m_ = Q::Dynamics<double>(std::make_shared<const BehindNode>(std::move(m_)));
        const double v = m_.Invoke(p);
        if (p.Phase >= 0 || whole) kept_.Set(p, v);
        return v;
    }

    mutable Q::Dynamics<double> m_;
    mutable Kept kept_;
};
// With the shared count, 88 bytes: the allocator's 96-byte size.
static_assert(sizeof(PointKeptNode) <= 72);

}  // namespace

Q::Dynamics<double> KeptFormula(const Q::Dynamics<double>& value) {
    if (!value || typeid(*value.GetNode()) != typeid(PointKeptNode)) return {};
    const Q::Dynamics<double>& inner = static_cast<const PointKeptNode&>(*value.GetNode()).Inner();
    if (!Q::Detail::ProgramOf(inner.GetNode().get())) return {};
    return inner;
}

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
