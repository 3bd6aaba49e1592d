/*
 * Lets tests drive result computation step by step, with no simulation behind it. The fixture owns
 * the project, the model and the translator, and hands out a driver whose hooks lead back into it:
 * translating only counts, making a job adds a gate, and submitting runs the start action on the
 * calling thread. A started job leaves its completion in its gate, and the test ends it from
 * there. Actions posted to the monitor stay queued until the test pumps them.
 */
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments/Job.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "model/TestTree.h"
#include "model/names/INameTranslator.h"
#include "model/names/NameList.h"
#include "model/names/NamePartition.h"
#include "model/names/NameSet.h"
#include "model/names/NameStorage.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/results/ResultSystemProjector.h"

// A project with sub-models, a translator onto an equation model's graph, a monitor pumped by
// hand and jobs that end when the test says so.
namespace Tarnwell::Results::Testing {

namespace X = ::Simulation::Quendel::Experiments;
using Names::INamed;
using Names::INameDomain;

class Project : public Names::Testing::TestItem, public Names::INameSystem {
public:
    Project() : TestItem("Model") {}
    Names::INameCollection& Subnames() override { return subnames_; }
    Names::INameCollection& Subdomains() override { return subdomains_; }
    Names::NameList& SubdomainList() { return subdomains_; }

private:
    Names::NameSet subnames_;
    Names::NameList subdomains_;
};

class Subdomain : public Names::Testing::TestItem, public INameDomain {
public:
    Subdomain(const std::string& name, Project& project) : TestItem(name), partition_(&project, &storage_) {}
    Names::NamePartition& GetNamePartition() override { return partition_; }

private:
    // Declared before partition_, which keeps its address from construction on, so the storage is
    // built first and destroyed last.
    Names::NameStorage storage_;
    Names::NamePartition partition_;
};

// Sub-models named "none..." have no computation domain; the others share the root domain.
class Translator : public Names::INameTranslator {
public:
    Translator(Names::INameSystem& project, Lang::Computations::CompSystem& system) : project_(&project), system_(&system) {}
    Names::INameSystem& Target() const override { return *project_; }
    Lang::Computations::CompSystem& CompSystem() const override { return *system_; }
    Lang::Computations::CompDomain* ToCompDomain(INameDomain& domain) const override {
        // Searching backwards from position 0 can match only at the start: "none1" gives null,
        // while "anone" gets the root domain.
        return domain.GetName().ToString().rfind("none", 0) == 0 ? nullptr : &system_->RootDomain();
    }
    Lang::Computations::CompUnit* ToCompUnit(INamed&) const override { return nullptr; }
    Lang::Computations::CompUnit* ToCompUnit(INamed&, INameDomain*) const override { return nullptr; }

private:
    Names::INameSystem* project_;
    Lang::Computations::CompSystem* system_;
};

// Runs what jobs post when the test pumps it, first in, first out; Wait blocks until something
// was posted (for the tests that run real jobs on the pool).
class Monitor : public ResultMonitor {
public:
    void BeginInvoke(std::function<void()> action) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(action));
        }
        posted_.notify_all();
    }
    // Drains the queue and returns how many actions ran. Actions posted meanwhile count too: with
    // two queued, the first of which posts another, the result is 3.
    int Pump() {
        int n = 0;
        for (;;) {
            std::function<void()> action;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return n;
                action = std::move(queue_.front());
                queue_.pop_front();
            }
            // Called with the mutex released, since an action that posts again through BeginInvoke
            // would otherwise deadlock on it.
            action();
            ++n;
        }
    }
    // Takes nothing from the queue, so a Pump must follow to run what arrived. It returns at once
    // if something is already queued.
    void Wait() {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [&] { return !queue_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

// One job made by the test driver: it ends when Finish is called, or at once when cancelled.
struct Gate {
    X::JobCompletion done;
    // A stop callback can be neither copied nor moved, so the optional leaves room to construct it
    // in place once the job starts and its token is known.
    std::optional<std::stop_callback<std::function<void()>>> onStop;
    // Does nothing while the job has not started, because done is still empty then.
    void Finish(const X::JobOutcome& outcome) {
        if (done) done(outcome);
    }
};

struct Fixture {
    Project project;
    std::vector<std::unique_ptr<Subdomain>> subdomains;
    Lang::Syntaxis::EquationModel model{::Simulation::Quendel::Specs{}};
    Translator translator{project, model.System()};
    int translations = 0;
    // One gate per MakeJob call, in the order of the calls, added before the job starts.
    std::vector<std::shared_ptr<Gate>> gates;
    std::shared_ptr<Monitor> monitor = std::make_shared<Monitor>();

    ~Fixture() {
        // The list holds plain pointers and project outlives subdomains, so each entry is taken
        // out before its object is destroyed.
        for (auto& d : subdomains) project.SubdomainList().Remove(d.get());
    }

    // The hooks capture this, so the fixture must outlive each driver it returns.
    ResultDriver Driver() {
        ResultDriver d = ResultDriver::Default();
        d.Translate = [this](Lang::Computations::CompDomain&) {
            ++translations;
            return ModelSimulation([](const ::Simulation::Quendel::Run&) { return ::Simulation::Quendel::Results::ResultSetModule::Empty(); });
        };
        d.MakeJob = [this](const X::Experiment&, ModelSimulation, ResultProviderList) {
            auto gate = std::make_shared<Gate>();
            gates.push_back(gate);
            return X::Job([gate](const X::JobEnvironment& env, X::JobCompletion done) {
                gate->done = done;
                // If stop was already requested, emplace runs the callback at once and the job
                // ends as cancelled while it is still starting.
                gate->onStop.emplace(env.Token, std::function<void()>([done] { done(X::JobOutcome::Cancelled()); }));
            });
        };
        d.Submit = [](std::function<void()> start) { start(); };
        return d;
    }

    Subdomain& AddSubdomain(const std::string& name) {
        subdomains.push_back(std::make_unique<Subdomain>(name, project));
        // The list and the returned reference point to the heap object, so they stay valid when
        // the vector grows.
        project.SubdomainList().Add(subdomains.back().get());
        return *subdomains.back();
    }
    static ResultTaskPtr Task() { return std::make_shared<ResultTask>(); }
};

}  // namespace Tarnwell::Results::Testing
