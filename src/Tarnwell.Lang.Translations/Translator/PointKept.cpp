#include "PointKept.h"

#include <cstdint>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>
#include <variant>

#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Run.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "Tarnwell.Lang.Translations/TranslationComp.h"
#include "Tarnwell.Lang.Translations/TranslationValue.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {

namespace {

namespace Q = ::Simulation::Quendel;

// The value at the point read last, while no event has run since: an event may change what the
// unit reads, while computing other grid points (the integration's steps) does not, so that the
// readers of a flow in one pass of the integration share its value. Where the run's values depend
// on the point alone (Run::KeepsPointValues), event points keep their value too, and a read at a
// grid point before the one kept gives the node a table of the whole grid: readers that take one
// unit at every point before the next then evaluate each unit once per point, not once per
// reader. A unit's translation belongs to one run, so the node is read by one thread. The run is
// told by its id alone, which no other run of the process shares (a run made at a freed run's
// address has another); one node per unit, so every word of it is paid once per equation.
class PointKeptNode final : public Q::Detail::Node<Q::Point, double> {
public:
    explicit PointKeptNode(Q::Dynamics<double> m) : m_(std::move(m)) {}

    double Eval(const Q::Point& p) const override {
        if (p.Iteration == iteration_ && p.Phase == phase_ && p.Time == time_ && p.Run->UniqueId == runId_ &&
            p.Run->EventCount() == events_)
            return value_;
        return Evaluate(p);
    }

private:
    // The values at every grid slot of a run, and which of them are computed.
    struct Table {
        std::unique_ptr<double[]> values;
        std::unique_ptr<std::uint64_t[]> filled;
    };

    // The slot of a grid point at its grid time; NoSlot for any other point.
    static std::uint32_t GridSlot(const Q::Point& p) {
        if (p.Phase < 0 || p.Iteration >= Q::SpecsModule::iterationCount(*p.Specs)) return Q::Point::NoSlot;
        const std::uint32_t slot = Q::PointModule::gridSlot(p.Iteration, p.Phase, Q::SpecsModule::phaseCount(*p.Specs));
        if (slot == Q::Point::NoSlot || p.Time != Q::SpecsModule::integTime(*p.Specs, p.Iteration, p.Phase))
            return Q::Point::NoSlot;
        return slot;
    }

    // A table for the run of p, when the run has room for it; none otherwise.
    static std::unique_ptr<Table> MakeTable(const Q::Point& p) {
        const std::int64_t slots =
            static_cast<std::int64_t>(Q::SpecsModule::iterationCount(*p.Specs)) * Q::SpecsModule::phaseCount(*p.Specs);
        if (slots <= 0 || !p.Run->TakeKeptRoom(slots)) return nullptr;
        const auto n = static_cast<std::size_t>(slots);
        auto table = std::unique_ptr<Table>(new (std::nothrow) Table);
        if (!table) return nullptr;
        table->values.reset(new (std::nothrow) double[n]);
        table->filled.reset(new (std::nothrow) std::uint64_t[(n + 63) / 64]());
        if (!table->values || !table->filled) return nullptr;
        return table;
    }

    // Apart, so that a read of the kept value saves no registers.
    [[gnu::noinline]] double Evaluate(const Q::Point& p) const {
        const Q::Run& run = *p.Run;
        const bool whole = run.KeepsPointValues();
        if (run.UniqueId != runId_) table_.reset();
        std::uint32_t slot = Q::Point::NoSlot;
        if (whole && p.Phase >= 0) {
            slot = GridSlot(p);
            if (slot != Q::Point::NoSlot) {
                if (!table_ && run.UniqueId == runId_ && phase_ >= 0 &&
                    (p.Iteration < iteration_ || (p.Iteration == iteration_ && p.Phase < phase_)))
                    table_ = MakeTable(p);
                if (table_ && (table_->filled[slot / 64] >> (slot % 64) & 1)) return Keep(p, table_->values[slot]);
            }
        }
        const double v = m_.Invoke(p);
        if (table_ && slot != Q::Point::NoSlot) {
            table_->values[slot] = v;
            table_->filled[slot / 64] |= std::uint64_t{1} << (slot % 64);
        }
        if (p.Phase >= 0 || whole) Keep(p, v);
        return v;
    }

    double Keep(const Q::Point& p, double v) const {
        runId_ = p.Run->UniqueId;
        iteration_ = p.Iteration;
        phase_ = p.Phase;
        time_ = p.Time;
        events_ = p.Run->EventCount();
        value_ = v;
        return v;
    }

    Q::Dynamics<double> m_;
    mutable std::int64_t runId_ = 0;
    mutable std::uint64_t events_ = 0;
    mutable std::int32_t iteration_ = -1;
    mutable std::int32_t phase_ = -1;
    mutable double time_ = 0.0;
    mutable double value_ = 0.0;
    mutable std::unique_ptr<Table> table_;
};
// With the shared count, 96 bytes: the allocator's 96-byte size.
static_assert(sizeof(PointKeptNode) <= 80);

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
