#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "Signal.h"

namespace Simulation::Quendel {

// Every value a signal carried during the run, with its time. Reading copies, so a result that
// has been read never changes.
template <typename T>
class SignalHistory {
public:
    using Data = std::pair<std::vector<double>, std::vector<T>>;

    Eventive<Data> Read;

    // Subscribes a recorder for the rest of the run and gives the history.
    static Eventive<SignalHistory> Create(Signal<T> signal) {
        return Eventive<SignalHistory>([signal = std::move(signal)](const Point& p) {
            auto lists = std::make_shared<Data>();
            signal.SubscribeAt(p, [lists](const T& a, const Point& q) {
                lists->first.push_back(q.Time);
                lists->second.push_back(a);
            });
            return SignalHistory(Eventive<Data>([lists](const Point&) { return Data(lists->first, lists->second); }));
        });
    }

private:
    explicit SignalHistory(Eventive<Data> read) : Read(std::move(read)) {}
};

namespace SignalHistoryModule {
template <typename T>
Eventive<SignalHistory<T>> Create(Signal<T> signal) {
    return SignalHistory<T>::Create(std::move(signal));
}
template <typename T>
Eventive<typename SignalHistory<T>::Data> Read(const SignalHistory<T>& history) {
    return history.Read;
}
}  // namespace SignalHistoryModule

}  // namespace Simulation::Quendel
