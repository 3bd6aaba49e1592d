#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Simulation.Quendel.Blocks/TransactModule.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/ProcTestSupport.h"
#include "Tarnwell.Lang.Translations/TransactLevel.h"
#include "TranslationTesting.h"
#include "platform/NumberText.h"

// Running transact-level translations: real transacts, each in a process of its own, in a real run.
namespace Tarnwell::Lang::Translations::Testing {

using ::Simulation::Quendel::Testing::Log;
using ::Simulation::Quendel::Testing::Mark;

template <typename T>
std::string ValueText(const T& x) {
    if constexpr (std::is_same_v<T, bool>)
        return x ? "true" : "false";
    else if constexpr (std::is_same_v<T, double>)
        return NumberText::ToShortest(x);
    else
        return NumberText::ToString(static_cast<std::int32_t>(x));
}

// Runs setup at the start of a run from 0 to 10, then the run to its end.
template <typename F>
void InBlockRun(F setup) {
    ::Simulation::Quendel::Testing::InProcessRun(std::move(setup), ::Simulation::Quendel::Testing::MakeSpecs(0, 10, 1));
}

// Starts, in an event at the time, the process of a new transact carrying the attributes: it takes
// the transact, then enters the block with it, as a chain enters its next block, under the
// continuation that cont makes for the process. With cancelFirst the process's cancellation is
// initiated just before the block is entered; with handOver the block is handed the transact and
// the continuation, as a generator's process start does.
template <typename T, typename MakeCont>
::Simulation::Quendel::Ref<::Simulation::Quendel::ProcId> StartTransact(const ::Simulation::Quendel::Run& r, double time,
                                                                        AttributeMap attributes, TransactElement<T> block,
                                                                        bool cancelFirst, MakeCont cont,
                                                                        bool handOver = false) {
    namespace Q = ::Simulation::Quendel;
    AttributeTransact t = Q::Blocks::TransactModule::New(AttributeArrival{std::move(attributes), time, std::nullopt}, 0);
    auto pid = Q::ProcId::New(&r);
    Q::Proc<T> enter([t, block = std::move(block), cancelFirst, handOver](Q::ProcId& id, const Q::ContParams<T>& c,
                                                                           const Q::Point& p) {
        if (cancelFirst) id.ContId->InitiateCancellationAt(p);
        if (!handOver) {
            block.Invoke(t, id, c, p);
            return;
        }
        AttributeTransact u = t;
        Q::ContParams<T> k = c;
        Q::Ref<Q::ProcId> ref(&id);
        block.InvokeOwned(std::move(u), ref, std::move(k), p);
    });
    Q::Proc<T> process = Q::ProcBuilder::Combine(Q::Blocks::TransactModule::Take(t.TransactId), std::move(enter));
    Q::Testing::At(r, time, 0, [pid, process, cont](const Q::Point& p) {
        pid->Prepare(p);
        Q::ContParams<T> c = cont(*pid);
        Q::Trampoline::Drive([&] { process.Invoke(*pid, c, p); });
    });
    return pid;
}

// The block entered by a new transact without attributes. The log gets the value where the block
// answers, or how the process ended otherwise ("error: <message>", "cancelled").
template <typename T>
::Simulation::Quendel::Ref<::Simulation::Quendel::ProcId> Enter(Log& log, const ::Simulation::Quendel::Run& r, double time,
                                                     TransactElement<T> block, bool cancelFirst = false) {
    namespace Q = ::Simulation::Quendel;
    return StartTransact(r, time, AttributeMap::Empty(), std::move(block), cancelFirst, [&log](Q::ProcId& pid) {
        auto aux = Q::Testing::Recording<Q::Unit>(log, pid.ContId).Aux;
        return Q::ContParams<T>{Q::ContFn<T>([&log](const T& x, const Q::Point& q) { Q::Testing::Note(log, ValueText(x), q); }),
                                aux};
    });
}

// The transact-level item of a translation's computation.
template <typename T>
const TransactElement<T>& BlockOf(const TranslationComp<T>& x) {
    return x.TransactValue().Item();
}

// A block that holds its process for dt, then answers x.
template <typename T>
TransactElement<T> HoldThen(double dt, T x) {
    namespace Q = ::Simulation::Quendel;
    return TransactElement<T>([dt, x](const AttributeTransact&, Q::ProcId& pid, const Q::ContParams<T>& c,
                                      const Q::Point& p) {
        Q::ProcModule::HoldAt(dt, pid, Q::ContParams<Q::Unit>{Q::ContFn<Q::Unit>([x, c](const Q::Unit&, const Q::Point& q) {
                                                                   c.Cont(x, q);
                                                               }),
                                                               c.Aux},
                              p);
    });
}

// A block that counts its entries and answers x at once.
template <typename T>
TransactElement<T> Counted(int& entries, T x) {
    namespace Q = ::Simulation::Quendel;
    return TransactElement<T>([&entries, x](const AttributeTransact&, Q::ProcId&, const Q::ContParams<T>& c,
                                            const Q::Point& p) {
        ++entries;
        c.Cont(x, p);
    });
}

// A block that initiates its own process's cancellation and then answers x without looking.
template <typename T>
TransactElement<T> CancellingThen(T x) {
    namespace Q = ::Simulation::Quendel;
    return TransactElement<T>([x](const AttributeTransact&, Q::ProcId& pid, const Q::ContParams<T>& c, const Q::Point& p) {
        pid.ContId->InitiateCancellationAt(p);
        c.Cont(x, p);
    });
}

}  // namespace Tarnwell::Lang::Translations::Testing
