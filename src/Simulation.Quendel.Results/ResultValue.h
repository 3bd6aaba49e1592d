#pragma once
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "ResultId.h"
#include "ResultSignal.h"
#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/EventiveModule.h"

namespace Simulation::Quendel::Results {

// A named result that can be read at any point of its run, with the description of when it changes.
// An immutable value; renaming and mapping make new values that share the data and the signal.
template <typename T>
class ResultValue {
public:
    static ResultValue FromData(std::string name, Eventive<T> data, ResultSignal signal, std::optional<ResultId> id) {
        return ResultValue(std::move(name), std::move(data), std::move(signal), std::move(id));
    }

    const std::string& Name() const noexcept { return name_; }
    const Eventive<T>& Data() const noexcept { return data_; }
    const ResultSignal& Signal() const noexcept { return signal_; }
    // Kept with the value; nothing reads it back.
    const std::optional<ResultId>& Id() const noexcept { return id_; }

    ResultValue Rename(std::string name) const { return ResultValue(std::move(name), data_, signal_, id_); }

private:
    ResultValue(std::string name, Eventive<T> data, ResultSignal signal, std::optional<ResultId> id)
        : name_(std::move(name)), data_(std::move(data)), signal_(std::move(signal)), id_(std::move(id)) {}

    std::string name_;
    Eventive<T> data_;
    ResultSignal signal_;
    std::optional<ResultId> id_;
};

namespace ResultValueModule {

// The value with its data converted by f at each read; name and signal are kept.
template <typename F, typename T, typename U = std::decay_t<std::invoke_result_t<const F&, T>>>
ResultValue<U> Map(F f, const ResultValue<T>& v) {
    return ResultValue<U>::FromData(v.Name(), EventiveModule::Map(std::move(f), v.Data()), v.Signal(), v.Id());
}

// The value with, at each point, the function that ef yields there applied to the data there.
template <typename U, typename T>
ResultValue<U> Ap(Eventive<std::function<U(const T&)>> ef, const ResultValue<T>& v) {
    Eventive<T> data = v.Data();
    Eventive<U> applied([ef = std::move(ef), data = std::move(data)](const Point& p) {
        std::function<U(const T&)> f = ef.Invoke(p);
        return f(data.Invoke(p));
    });
    return ResultValue<U>::FromData(v.Name(), std::move(applied), v.Signal(), v.Id());
}

}  // namespace ResultValueModule

// The data and signal of a value before it has a name.
template <typename T>
struct ResultPair {
    Eventive<T> Data;
    ResultSignal Signal;
};

namespace ResultPairExtensions {
// A dynamics as a pair: read at the point that asks, and changing at unannounced times.
template <typename T>
ResultPair<T> ToResultPair(const Dynamics<T>& d) {
    return ResultPair<T>{Eventive<T>::From(d), ResultSignal::Unknown()};
}
}  // namespace ResultPairExtensions

namespace ResultValueExtensions {
template <typename T>
ResultValue<T> ToResultValue(const Dynamics<T>& d, std::string name, ResultId id) {
    ResultPair<T> pair = ResultPairExtensions::ToResultPair(d);
    return ResultValue<T>::FromData(std::move(name), std::move(pair.Data), std::move(pair.Signal), std::move(id));
}
}  // namespace ResultValueExtensions

// The named holder of a model object (a block queue, facility or storage) whose result object reads
// its properties from it. Its signal is made anew at each read.
template <typename T>
class ResultContainer {
public:
    ResultContainer(std::string name, T data, std::function<ResultSignal()> signal, std::optional<ResultId> id = {})
        : name_(std::move(name)), data_(std::move(data)), signal_(std::move(signal)), id_(std::move(id)) {}

    const std::string& Name() const noexcept { return name_; }
    const T& Data() const noexcept { return data_; }
    ResultSignal Signal() const { return signal_ ? signal_() : ResultSignal::Empty(); }
    const std::optional<ResultId>& Id() const noexcept { return id_; }

    ResultContainer Rename(std::string name) const { return ResultContainer(std::move(name), data_, signal_, id_); }

private:
    std::string name_;
    T data_;
    std::function<ResultSignal()> signal_;
    std::optional<ResultId> id_;
};

}  // namespace Simulation::Quendel::Results
