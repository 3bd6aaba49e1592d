#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Computation.h"
#include "Disposable.h"
#include "Trampoline.h"

namespace Simulation::Quendel {

// A subscribed handler: called with the value and the trigger point, inside the triggering event.
template <typename T>
using SignalHandler = std::function<void(const T&, const Point&)>;

namespace Detail {
template <typename T>
class ISignal {
public:
    virtual ~ISignal() = default;
    virtual Disposable SubscribeAt(const Point& p, SignalHandler<T> handler) const = 0;
};
}  // namespace Detail

// A notification inside one run. Subscribing registers a handler; the owner's source triggers it.
template <typename T>
class Signal {
public:
    Signal() = default;
    explicit Signal(std::shared_ptr<const Detail::ISignal<T>> impl) : impl_(std::move(impl)) {}

    Eventive<Disposable> Subscribe(SignalHandler<T> handler) const {
        return Eventive<Disposable>([impl = impl_, handler = std::move(handler)](const Point& p) {
            return impl->SubscribeAt(p, handler);
        });
    }

    // Subscribes at once, for code that already runs at a point of the run.
    Disposable SubscribeAt(const Point& p, SignalHandler<T> handler) const {
        return impl_->SubscribeAt(p, std::move(handler));
    }

    explicit operator bool() const { return impl_ != nullptr; }

private:
    std::shared_ptr<const Detail::ISignal<T>> impl_;
};

// Publishes a signal and triggers it. Handlers live in an immutable list, most recent first: a
// trigger walks the list it read when it began, whatever its handlers subscribe or dispose.
template <typename T>
class SignalSource final : public ITeardown, public std::enable_shared_from_this<SignalSource<T>> {
    struct Entry {
        SignalHandler<T> handler;
    };
    struct Cell {
        std::shared_ptr<Entry> entry;
        std::shared_ptr<const Cell> next;
    };

    class Published final : public Detail::ISignal<T> {
    public:
        explicit Published(std::weak_ptr<SignalSource> source) : source_(std::move(source)) {}
        Disposable SubscribeAt(const Point&, SignalHandler<T> handler) const override {
            // Nobody can trigger a source that nobody holds: subscribing to it changes nothing.
            auto source = source_.lock();
            if (!source) return Disposable::Empty();
            return source->Add(std::move(handler));
        }

    private:
        std::weak_ptr<SignalSource> source_;
    };

public:
    // A new source; one made inside a run drops its handlers when the run ends.
    static std::shared_ptr<SignalSource> New(const Run* run) {
        auto source = std::shared_ptr<SignalSource>(new SignalSource());
        if (run) run->AddTeardown(source);
        return source;
    }

    // Each invocation makes a new, empty source.
    static Simulation<std::shared_ptr<SignalSource>> Create() {
        return Simulation<std::shared_ptr<SignalSource>>([](const Run& r) { return New(&r); });
    }

    Signal<T> Publish() const {
        return Signal<T>(std::make_shared<const Published>(
            std::const_pointer_cast<SignalSource>(this->shared_from_this())));
    }

    Eventive<Unit> Trigger(T a) const {
        auto self = this->shared_from_this();
        return Eventive<Unit>([self, a = std::move(a)](const Point& p) {
            self->TriggerAt(a, p);
            return Unit{};
        });
    }

    // Calls every current handler, most recent subscription first. An exception leaves at once.
    void TriggerAt(const T& a, const Point& p) const {
        // Most sources of a run have no subscriber: the test stays inline, the walk does not.
        if (handlers_) [[unlikely]]
            Walk(a, p);
    }

    bool HasHandlers() const { return handlers_ != nullptr; }

    void Teardown() noexcept override { handlers_.reset(); }

private:
    SignalSource() = default;

    [[gnu::noinline]] void Walk(const T& a, const Point& p) const {
        std::shared_ptr<const Cell> list = handlers_;
        for (const Cell* c = list.get(); c; c = c->next.get()) {
            const SignalHandler<T>& h = c->entry->handler;
            Trampoline::Drive([&] { h(a, p); });
        }
    }

    Disposable Add(SignalHandler<T> handler) {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler)});
        handlers_ = std::make_shared<const Cell>(Cell{entry, handlers_});
        std::weak_ptr<SignalSource> weakSelf = this->shared_from_this();
        std::weak_ptr<Entry> weakEntry = entry;
        return Disposable([weakSelf, weakEntry] {
            auto self = weakSelf.lock();
            auto e = weakEntry.lock();
            if (self && e) self->Remove(e.get());
        });
    }

    // Removes the first cell holding e, keeping the order of the others.
    void Remove(const Entry* e) {
        std::vector<std::shared_ptr<Entry>> before;
        const Cell* c = handlers_.get();
        while (c && c->entry.get() != e) {
            before.push_back(c->entry);
            c = c->next.get();
        }
        if (!c) return;
        std::shared_ptr<const Cell> rest = c->next;
        for (auto it = before.rbegin(); it != before.rend(); ++it) rest = std::make_shared<const Cell>(Cell{*it, rest});
        handlers_ = std::move(rest);
    }

    std::shared_ptr<const Cell> handlers_;
};

namespace SignalModule {

namespace Detail {
template <typename T, typename F>
class FnSignal final : public ::Simulation::Quendel::Detail::ISignal<T> {
public:
    explicit FnSignal(F f) : f_(std::move(f)) {}
    Disposable SubscribeAt(const Point& p, SignalHandler<T> handler) const override { return f_(p, std::move(handler)); }

private:
    F f_;
};

template <typename T, typename F>
Signal<T> MakeSignal(F f) {
    return Signal<T>(std::make_shared<const FnSignal<T, F>>(std::move(f)));
}
}  // namespace Detail

// Subscribers receive f(a) for each a; f runs once per subscriber and trigger.
template <typename F, typename T, typename U = std::decay_t<std::invoke_result_t<const F&, const T&>>>
Signal<U> Map(F f, Signal<T> s) {
    return Detail::MakeSignal<U>([f = std::move(f), s = std::move(s)](const Point& p, SignalHandler<U> h) {
        return s.SubscribeAt(p, [f, h = std::move(h)](const T& a, const Point& q) { h(f(a), q); });
    });
}

// Subscribers receive the value of the computation f(a) at the trigger point.
template <typename F, typename T, typename E = std::decay_t<std::invoke_result_t<const F&, const T&>>,
          typename U = typename E::ValueType>
Signal<U> MapC(F f, Signal<T> s) {
    return Detail::MakeSignal<U>([f = std::move(f), s = std::move(s)](const Point& p, SignalHandler<U> h) {
        return s.SubscribeAt(p, [f, h = std::move(h)](const T& a, const Point& q) {
            U b = f(a).Invoke(q);
            h(b, q);
        });
    });
}

// Fires with no value when the predicate holds for the underlying value.
template <typename F, typename T>
Signal<Unit> Filter_(F predicate, Signal<T> s) {
    return Detail::MakeSignal<Unit>([pr = std::move(predicate), s = std::move(s)](const Point& p, SignalHandler<Unit> h) {
        return s.SubscribeAt(p, [pr, h = std::move(h)](const T& a, const Point& q) {
            if (pr(a)) h(Unit{}, q);
        });
    });
}

// Passes a when the predicate computation, evaluated at the trigger point, holds.
template <typename F, typename T>
Signal<T> FilterC(F predicate, Signal<T> s) {
    return Detail::MakeSignal<T>([pr = std::move(predicate), s = std::move(s)](const Point& p, SignalHandler<T> h) {
        return s.SubscribeAt(p, [pr, h = std::move(h)](const T& a, const Point& q) {
            if (pr(a).Invoke(q)) h(a, q);
        });
    });
}

template <typename T>
Signal<T> Empty() {
    return Detail::MakeSignal<T>([](const Point&, SignalHandler<T>) { return Disposable::Empty(); });
}

// Fires whenever s1 or s2 fires.
template <typename T>
Signal<T> Merge(Signal<T> s1, Signal<T> s2) {
    return Detail::MakeSignal<T>([s1 = std::move(s1), s2 = std::move(s2)](const Point& p, SignalHandler<T> h) {
        Disposable d1 = s1.SubscribeAt(p, h);
        Disposable d2 = s2.SubscribeAt(p, std::move(h));
        return Disposable::Combine(std::move(d1), std::move(d2));
    });
}

// The signals of the list merged from the left, starting from Empty. Subscribing walks the list
// iteratively, so long lists need no deep nesting.
template <typename T>
Signal<T> Concat(std::vector<Signal<T>> operands) {
    return Detail::MakeSignal<T>([operands = std::move(operands)](const Point& p, SignalHandler<T> h) {
        std::vector<Disposable> subscriptions;
        subscriptions.reserve(operands.size());
        for (const auto& s : operands) subscriptions.push_back(s.SubscribeAt(p, h));
        return Disposable([subscriptions = std::move(subscriptions)] {
            for (const auto& d : subscriptions) d.Dispose();
        });
    });
}

// A new source triggered at every phase-0 grid point from p on, with the grid time.
Eventive<Signal<double>> InIntegTimes();
// A new source triggered once at the run's start time.
Eventive<Signal<double>> InStartTime();
// A new source triggered once at the run's stop time.
Eventive<Signal<double>> InStopTime();
// Triggers the source with the current time.
Eventive<Unit> triggerWithCurrentTime(std::shared_ptr<SignalSource<double>> source);

}  // namespace SignalModule

namespace SignalSourceModule {
template <typename T>
Simulation<std::shared_ptr<SignalSource<T>>> Create() {
    return SignalSource<T>::Create();
}
template <typename T>
Signal<T> Publish(const std::shared_ptr<SignalSource<T>>& source) {
    return source->Publish();
}
}  // namespace SignalSourceModule

namespace SignalExtensions {
// Subscribes for the rest of the run; the disposable is dropped.
template <typename T>
Eventive<Unit> Add(Signal<T> s, SignalHandler<T> handler) {
    return Eventive<Unit>([s = std::move(s), handler = std::move(handler)](const Point& p) {
        s.SubscribeAt(p, handler);
        return Unit{};
    });
}
}  // namespace SignalExtensions

}  // namespace Simulation::Quendel
