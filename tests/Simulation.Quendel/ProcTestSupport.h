#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/ProcModule.h"
#include "TestRun.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel::Testing {

// Something that happened in a run: what, at which time and under which event priority.
struct Mark {
    std::string What;
    double Time = 0;
    std::int32_t Priority = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
};

inline void PrintTo(const Mark& m, std::ostream* os) {
    *os << m.What << "@" << Tarnwell::NumberText::ToShortest(m.Time) << "/" << Tarnwell::NumberText::ToString(m.Priority);
}

using Log = std::vector<Mark>;

inline void Note(Log& log, const std::string& what, const Point& p) { log.push_back({what, p.Time, p.Priority}); }

// A step that records its name and goes on.
inline Proc<Unit> Step(Log& log, std::string what) {
    return Proc<Unit>::From(Eventive<Unit>([&log, what = std::move(what)](const Point& p) {
        Note(log, what, p);
        return Unit{};
    }));
}

// m1, then m2, then ...
inline Proc<Unit> Seq(std::vector<Proc<Unit>> steps) {
    Proc<Unit> result = steps.back();
    for (auto it = steps.rbegin() + 1; it != steps.rend(); ++it) result = ProcBuilder::Combine(*it, result);
    return result;
}

// Runs action in an event at (time, priority).
inline void At(const SimRun& r, double time, std::int32_t priority, std::function<void(const Point&)> action) {
    r.EventQueue->Enqueue(time, priority, [action = std::move(action)](const Point& p) { action(p); });
}

inline void RunToStop(const SimRun& r) { EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r); }

// The run of most process tests: from 0 to 100 with step 1.
inline Specs ProcSpecs() { return MakeSpecs(0, 100, 1); }

// Runs setup at the start of a run, then the run to its stop time.
template <typename F>
void InProcessRun(F setup, const Specs& specs = ProcSpecs()) {
    InRun(specs, [&](const SimRun& r) {
        setup(r);
        RunToStop(r);
    });
}

inline std::string MessageOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    }
}

// A continuation whose three parts record how the chain ended: "done", "error: <message>" or
// "cancelled".
template <typename T = Unit>
ContParams<T> Recording(Log& log, Ref<ContId> id) {
    return ContParams<T>{ContFn<T>([&log](const T&, const Point& p) { Note(log, "done", p); }),
                         MakeAux(ContFn<std::exception_ptr>([&log](const std::exception_ptr& e, const Point& p) {
                                     Note(log, "error: " + MessageOf(e), p);
                                 }),
                                 ContFn<Unit>([&log](const Unit&, const Point& p) { Note(log, "cancelled", p); }), std::move(id))};
}

// Starts proc as process pid at p with a recording continuation.
template <typename T>
void StartRecorded(Log& log, ProcId& pid, const Proc<T>& proc, const Point& p) {
    pid.Prepare(p);
    Trampoline::Drive([&] { proc.Invoke(pid, Recording<T>(log, pid.ContId), p); });
}

}  // namespace Simulation::Quendel::Testing
