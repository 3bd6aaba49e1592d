#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "Computation.h"
#include "EventiveModule.h"
#include "Signal.h"

namespace Simulation::Quendel {

// A variable of one run that remembers its past: for every time at which it was touched, the
// first and the last value of that time. Read gives the value a time has now (or had at its end),
// Memo the value it had when it was first reached.
template <typename T>
class Var final : public std::enable_shared_from_this<Var<T>> {
    struct Token {
        explicit Token() = default;
    };

public:
    using Frozen = std::tuple<std::vector<double>, std::vector<T>, std::vector<T>>;

    inline static constexpr const char* PastUpdateMessage = "Cannot update the past data.";

    Var(Token, T a0, std::shared_ptr<SignalSource<T>> source, double t0)
        : source_(std::move(source)), times_{t0}, firstValues_{a0}, lastValues_{std::move(a0)} {}
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;

    // A new variable of the run, with its first entry at the run's start time.
    static std::shared_ptr<Var> New(T a0, const Run& run) {
        return std::make_shared<Var>(Token{}, std::move(a0), SignalSource<T>::New(&run), run.Specs.StartTime);
    }
    static Simulation<std::shared_ptr<Var>> Create(T a0) {
        return Simulation<std::shared_ptr<Var>>([a0 = std::move(a0)](const Run& r) { return New(a0, r); });
    }

    Signal<T> Changed() const { return source_->Publish(); }
    Signal<Unit> Changed_() const {
        return SignalModule::Map([](const T&) { return Unit{}; }, Changed());
    }

    // Writes a at p's time; the handlers of Changed run inside the write.
    void WriteAt(const T& a, const Point& p) {
        double t = p.Time;
        double tl = times_.back();
        if (t < tl) throw std::runtime_error(PastUpdateMessage);
        if (t > tl) {
            times_.push_back(t);
            firstValues_.push_back(a);
            lastValues_.push_back(a);
        } else {
            lastValues_.back() = a;
        }
        source_->TriggerAt(a, p);
    }
    Eventive<Unit> Write(T a) {
        return Eventive<Unit>([self = this->shared_from_this(), a = std::move(a)](const Point& p) {
            self->WriteAt(a, p);
            return Unit{};
        });
    }

    // The value now at or after the last entry, else the last value of the latest entry at or
    // before p's time. The queue is not touched.
    T ReadAt(const Point& p) const {
        if (p.Time >= times_.back()) return lastValues_.back();
        return lastValues_[IndexFor(p.Time)];
    }
    Eventive<T> Read() const {
        return Eventive<T>([self = this->shared_from_this()](const Point& p) { return self->ReadAt(p); });
    }

    // The first value of p's time; a time not yet reached gets an entry with the current value.
    // Call it after the queue has caught up with p.
    T MemoReadAt(const Point& p) {
        double t = p.Time;
        double tl = times_.back();
        if (t > tl) {
            T v = lastValues_.back();
            times_.push_back(t);
            firstValues_.push_back(v);
            lastValues_.push_back(v);
            return v;
        }
        if (t == tl) return firstValues_.back();
        return firstValues_[IndexFor(t)];
    }
    Dynamics<T> Memo() {
        auto self = this->shared_from_this();
        return EventiveModule::RunWith(EventProcessing::CurrentEventsOrFromPast,
                                       Eventive<T>([self](const Point& p) { return self->MemoReadAt(p); }));
    }

    Eventive<Frozen> Freeze() const {
        return Eventive<Frozen>([self = this->shared_from_this()](const Point&) {
            return Frozen(self->times_, self->firstValues_, self->lastValues_);
        });
    }

private:
    // The entry at t, or the latest one before it. Nothing precedes the first entry (the run's
    // start time): reading there is refused.
    std::size_t IndexFor(double t) const {
        auto it = std::upper_bound(times_.begin(), times_.end(), t);
        if (it == times_.begin()) throw std::out_of_range("The variable was read before its first entry.");
        return static_cast<std::size_t>(it - times_.begin()) - 1;
    }

    std::shared_ptr<SignalSource<T>> source_;
    std::vector<double> times_;
    std::vector<T> firstValues_;
    std::vector<T> lastValues_;
};

namespace VarModule {

inline constexpr std::int32_t TabulationPriority = 20002;

template <typename T>
Eventive<T> Read(const std::shared_ptr<Var<T>>& v) {
    return v->Read();
}
template <typename T>
Dynamics<T> Memo(const std::shared_ptr<Var<T>>& v) {
    return v->Memo();
}
template <typename T>
Eventive<Unit> Write(const std::shared_ptr<Var<T>>& v, T a) {
    return v->Write(std::move(a));
}
template <typename T>
Eventive<typename Var<T>::Frozen> Freeze(const std::shared_ptr<Var<T>>& v) {
    return v->Freeze();
}
template <typename T>
Signal<T> Changed(const std::shared_ptr<Var<T>>& v) {
    return v->Changed();
}
template <typename T>
Signal<Unit> Changed_(const std::shared_ptr<Var<T>>& v) {
    return v->Changed_();
}

// Samples m at every integration grid point into a variable and gives the variable's Memo. The
// samples are written by events of priority TabulationPriority, so at each grid time they come
// before the ordinary events of that time; the first is at the grid point after the invocation.
template <typename T>
Eventive<Dynamics<T>> Tabulate(Eventive<T> m) {
    return Eventive<Dynamics<T>>([m = std::move(m)](const Point& p) {
        double t0 = p.Time;
        T a0 = m.Invoke(p);
        auto v = Var<T>::New(std::move(a0), *p.Run);
        p.Run->EventQueue->Enqueue(t0, TabulationPriority, [v, m](const Point& e) {
            Signal<double> grid = SignalModule::InIntegTimes().Invoke(e);
            grid.SubscribeAt(e, [v, m](const double&, const Point& q) { v->WriteAt(m.Invoke(q), q); });
        });
        return v->Memo();
    });
}

}  // namespace VarModule

}  // namespace Simulation::Quendel
