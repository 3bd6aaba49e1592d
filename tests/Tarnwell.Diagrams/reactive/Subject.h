#pragma once
#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams/reactive/IObservable.h"

namespace Tarnwell::Diagrams::Testing {

// A hand-driven stream that logs "<name>+" on each subscription and "<name>-" on each disposal.
template <class T>
class Subject {
public:
    Subject(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(&log) {}

    IObservable<T> AsObservable() {
        return [this](const IObserver<T>& o) { return Subscribe(o); };
    }
    Events::Subscription Subscribe(const IObserver<T>& o) {
        log_->push_back(name_ + "+");
        int id = next_++;
        observers_.emplace_back(id, o);
        if (onSubscribe) onSubscribe();
        return Events::Subscription(lifetime_.Watch(), [this, id] {
            log_->push_back(name_ + "-");
            std::erase_if(observers_, [id](const auto& p) { return p.first == id; });
        });
    }
    // Like an event: the observers present when it starts are all called.
    void Next(const T& v) {
        auto copy = observers_;
        for (auto& [id, o] : copy)
            if (o.OnNext) o.OnNext(v);
    }
    void Complete() {
        auto copy = observers_;
        for (auto& [id, o] : copy)
            if (o.OnCompleted) o.OnCompleted();
    }
    void Error(const std::string& message) {
        auto copy = observers_;
        for (auto& [id, o] : copy)
            if (o.OnError) o.OnError(std::make_exception_ptr(std::runtime_error(message)));
    }
    std::size_t Count() const { return observers_.size(); }

    // Runs while a subscription is being made, before it is returned.
    std::function<void()> onSubscribe;

private:
    std::string name_;
    std::vector<std::string>* log_;
    std::vector<std::pair<int, IObserver<T>>> observers_;
    int next_ = 0;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Testing
