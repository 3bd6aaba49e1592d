// The result system, its domains and the projector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultTesting.h"

namespace Tarnwell::Results::Testing {
namespace {

using Log = std::vector<std::string>;

// Writes a line on entering each activation hook and then calls the base version, so the domain
// behaves as usual. The log is not owned and must outlive the domain.
class RecordingDomain : public BasicResultDomain {
public:
    RecordingDomain(ResultSystem& system, INameDomain& name, Log& log) : BasicResultDomain(system, name), log_(&log) {}
    void OnActivating() override {
        log_->push_back("activating " + NameDomain().GetName().ToString());
        BasicResultDomain::OnActivating();
    }
    void OnActivated() override {
        log_->push_back("activated " + NameDomain().GetName().ToString());
        BasicResultDomain::OnActivated();
    }

private:
    Log* log_;
};

class RecordingSystem : public BasicResultSystem {
public:
    RecordingSystem(Names::INameTranslator& t, ResultDriver d, Log& log) : BasicResultSystem(t, std::move(d)), log_(&log) {}
    // The system calls this for a name domain it takes in; overriding it puts recording domains
    // into an otherwise ordinary system.
    std::unique_ptr<ResultDomain> CreateDomain(INameDomain& name) override {
        return std::make_unique<RecordingDomain>(*this, name, *log_);
    }

private:
    Log* log_;
};

struct SystemFixture : Fixture {
    // Declared before the system, which hands its address on to the domains; it is therefore built
    // before them and destroyed after them.
    Log log;
    RecordingSystem system{translator, Driver(), log};
    ResultSystemProjector& projector = system.Projector();

    // A null domain stands for the whole model, the same convention as in the projector's
    // GetProcess and GetStorage.
    ResultSimulation& SimulationOf(ResultDomain* d) { return d ? *d->Simulation() : *system.Simulation(); }
    // Leaves the process running; its gate is then the last one in gates, where a test can finish
    // it.
    BasicResultProcess& Start(ResultDomain* d) {
        auto& p = dynamic_cast<BasicResultProcess&>(SimulationOf(d).GenerateProcess(monitor, 0));
        p.Start(Task(), 1, 0);
        return p;
    }
    void Record(const char* what) { log.push_back(what); }
};

TEST(ResultSystem, ActivationAddsTheSubModelsAsOneRangeActivatingAllBeforeAny) {
    SystemFixture f;
    // Added before the system is activated, so that activation finds all three at once and can
    // take them as a range.
    f.AddSubdomain("a");
    f.AddSubdomain("b");
    f.AddSubdomain("c");
    auto& domains = f.system.Domains();
    domains.DomainRangeAdding += Events::Handler<ResultDomainRangeEventArgs>([&](ResultDomainRangeEventArgs& e) {
        // The count is read inside the handler: 0 shows that none of the three is registered when
        // the range is announced.
        f.log.push_back("range adding " + std::to_string(e.Domains.size()) + ", found " + std::to_string(domains.Count()));
    });
    domains.DomainRangeAdded += Events::Handler<ResultDomainRangeEventArgs>([&](ResultDomainRangeEventArgs&) { f.Record("range added"); });
    // Must stay silent; its line is absent from the expected log because a range replaces the
    // single events.
    domains.DomainAdding += Events::Handler<ResultDomainEventArgs>([&](ResultDomainEventArgs&) { f.Record("single adding"); });
    f.system.Activate();
    // The first hook has run for all three domains before the second runs for any of them, so work
    // in OnActivated may rely on the others having been through OnActivating.
    EXPECT_EQ(f.log, (Log{"range adding 3, found 0", "activating a", "activating b", "activating c", "activated a", "activated b",
                          "activated c", "range added"}));
    EXPECT_EQ(domains.Count(), 3);
    for (auto& s : f.subdomains) {
        ResultDomain* d = domains.Item(s.get());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(&d->NameDomain(), s.get());
        EXPECT_TRUE(d->IsActivated());
        EXPECT_TRUE(d->Simulation()->IsActivated());
    }
    // A null name is allowed as a question and finds nothing.
    EXPECT_EQ(domains.Item(nullptr), nullptr);
}

TEST(ResultSystem, ADomainIsFoundExactlyWhileRegistered) {
    SystemFixture f;
    f.system.Activate();
    auto& domains = f.system.Domains();
    // Still null when the handlers are made. They capture the variable by reference and so see the
    // name assigned before the Add.
    Subdomain* name = nullptr;
    auto found = [&](const char* when) {
        // The label is captured by value because it is a parameter of the outer lambda and is gone
        // once that returns.
        return Events::Handler<ResultDomainEventArgs>([&, when](ResultDomainEventArgs& e) {
            // Being attached and being found must agree at all four moments, before as well as
            // after the change.
            EXPECT_EQ(e.Domain->IsAttached(), domains.Item(name) == e.Domain);
            f.log.push_back(std::string(when) + (domains.Item(name) ? " found" : " missing"));
        });
    };
    domains.DomainAdding += found("adding");
    domains.DomainAdded += found("added");
    domains.DomainRemoving += found("removing");
    domains.DomainRemoved += found("removed");
    Subdomain a("a", f.project);
    name = &a;
    f.project.SubdomainList().Add(name);
    f.project.SubdomainList().Remove(name);
    // Activation lies between adding and added, and the lookup changes over there too. On removal
    // the domain can still be found in the first event and no longer in the second.
    EXPECT_EQ(f.log, (Log{"adding missing", "activating a", "activated a", "added found", "removing found", "removed missing"}));
    EXPECT_EQ(domains.Count(), 0);
}

TEST(ResultSystem, DeactivatingTheProjectedDomainClearsTheProjectionFirst) {
    SystemFixture f;
    f.system.Activate();
    // Added to an active system, so it is registered and activated at once and can be projected on
    // the next line.
    Subdomain& name = f.AddSubdomain("a");
    f.projector.SetProjectedDomain(f.system.Domains().Item(&name));
    f.Start(f.projector.ProjectedDomain());
    f.projector.ProjectedDomainChanged += Events::Handler<ResultDomainChangeArgs>([&](ResultDomainChangeArgs&) { f.Record("unprojected"); });
    // Subscribed after the start, so the handler sees the release of the process and not its
    // creation.
    f.projector.ProjectedDomain()->Simulation()->ProcessChanged +=
        Events::Handler<ResultProcessChangeArgs>([&](ResultProcessChangeArgs&) { f.Record("released"); });
    f.log.clear();
    f.project.SubdomainList().Remove(&name);
    // The projection is cleared while the domain still has its process, so whoever shows the
    // projected domain is told to let go before anything is taken away.
    EXPECT_EQ(f.log, (Log{"unprojected", "released"}));
    EXPECT_EQ(f.projector.ProjectedDomain(), nullptr);
    // The job was not finished, yet the counts must drop: releasing the process also ends its
    // share in running and processing.
    EXPECT_FALSE(f.projector.IsRunning());
    EXPECT_FALSE(f.projector.IsProcessing());
}

TEST(ResultSystemProjector, CountsRunningProcessingAndInconsistentGraphs) {
    SystemFixture f;
    f.system.Activate();
    ResultDomain* a = f.system.Domains().Item(&f.AddSubdomain("a"));
    f.log.clear();
    f.projector.RunningChanged += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        f.log.push_back(f.projector.IsRunning() ? "running" : "not running");
    });
    f.projector.ProcessingChanged += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        f.log.push_back(f.projector.IsProcessing() ? "processing" : "not processing");
    });
    BasicResultProcess& whole = f.Start(nullptr);
    BasicResultProcess& sub = f.Start(a);
    // Two graphs were started but each event came once: the projector reports the step from none
    // to one, not from one to two.
    EXPECT_EQ(f.log, (Log{"processing", "running"}));
    whole.Stop();
    // One of the two graphs is still running, so stopping the other adds no line.
    EXPECT_EQ(f.log.size(), 2u);
    sub.Stop();
    // Now the last one has stopped. Processing goes on, because both processes still exist.
    EXPECT_EQ(f.log.back(), "not running");
    // A process replacing another changes nothing; releasing the last one ends processing.
    f.SimulationOf(nullptr).GenerateProcess(std::make_shared<Monitor>(), 0);
    EXPECT_TRUE(f.projector.IsProcessing());
    // Releases the processes of both graphs, which takes the count to zero and gives the one last
    // event.
    f.projector.ResetSimulation();
    EXPECT_EQ(f.log, (Log{"processing", "running", "not running", "not processing"}));
    EXPECT_EQ(f.projector.GetStorage(nullptr), nullptr);
    EXPECT_EQ(f.projector.GetProcess(a), nullptr);
}

TEST(ResultSystemProjector, SelectingASubModelCascadesInOrder) {
    SystemFixture f;
    f.system.Activate();
    ResultDomain* a = f.system.Domains().Item(&f.AddSubdomain("a"));
    f.Start(nullptr);
    f.log.clear();
    auto& p = f.projector;
    // The inner lambda takes its argument as auto, so the same recorder fits handlers of all the
    // event types below. The name is copied because the call to rec ends before the event comes.
    auto rec = [&](const char* name) { return [&f, name](auto&) { f.Record(name); }; };
    p.ProjectedDomainChanging += Events::Handler<ResultDomainChangeArgs>(rec("domain changing"));
    p.ProjectedDomainChanged += Events::Handler<ResultDomainChangeArgs>(rec("domain changed"));
    p.ProjectedSimulationChanging += Events::Handler<ResultSimulationChangeArgs>(rec("simulation changing"));
    p.ProjectedSimulationChanged += Events::Handler<ResultSimulationChangeArgs>(rec("simulation changed"));
    p.ProjectedProcessChanging += Events::Handler<ResultProcessChangeArgs>(rec("process changing"));
    p.ProjectedProcessChanged += Events::Handler<ResultProcessChangeArgs>(rec("process changed"));
    p.ProjectedTaskChanging += Events::Handler<ResultTaskChangeArgs>(rec("task changing"));
    p.ProjectedTaskChanged += Events::Handler<ResultTaskChangeArgs>(rec("task changed"));
    p.ProjectedRunChanging += Events::Handler<ResultRunChangeArgs>(rec("run changing"));
    p.ProjectedRunChanged += Events::Handler<ResultRunChangeArgs>(rec("run changed"));
    p.ProjectedStorageChanging += Events::Handler<ResultStorageChangeArgs>(rec("storage changing"));
    p.ProjectedStorageChanged += Events::Handler<ResultStorageChangeArgs>(rec("storage changed"));
    p.SetProjectedDomain(a);
    // No run object on either side: the run events stay quiet.
    EXPECT_EQ(f.log, (Log{"domain changing", "simulation changing", "process changing", "task changing", "storage changing",
                          "storage changed", "task changed", "process changed", "simulation changed", "domain changed"}));
    f.log.clear();
    // Selecting the domain that is already projected is not a change and raises nothing.
    p.SetProjectedDomain(a);
    EXPECT_TRUE(f.log.empty());
}

TEST(ResultSystemProjector, ErrorsComeFromEveryGraphOtherNewsOnlyFromTheProjectedOne) {
    SystemFixture f;
    f.system.Activate();
    ResultDomain* a = f.system.Domains().Item(&f.AddSubdomain("a"));
    f.projector.ProcessError += Events::Handler<ResultErrorEventArgs>([&](ResultErrorEventArgs&) { f.Record("error"); });
    f.projector.ProjectedProcessRunningChanged += Events::Handler<ResultProcessEventArgs>([&](ResultProcessEventArgs&) { f.Record("running"); });
    f.projector.ProjectedStorageInitialized += Events::Handler<ResultStorageEventArgs>([&](ResultStorageEventArgs&) { f.Record("initialized"); });
    f.log.clear();
    // The projection is still on the whole model, so the start of the sub-model's process must not
    // reach the two projected handlers.
    f.Start(a);
    f.gates.back()->Finish(X::JobOutcome::Failed(std::make_exception_ptr(std::runtime_error("x"))));
    f.monitor->Pump();
    // The failure arrives although its graph is not projected, so an error in a sub-model cannot
    // go unnoticed.
    EXPECT_EQ(f.log, Log{"error"});
    f.log.clear();
    f.Start(nullptr);
    // The same two handlers do fire for the whole model, which shows that their silence above came
    // from the projection.
    EXPECT_EQ(f.log, (Log{"running", "initialized"}));
}

TEST(ResultSystemProjector, PrepareAndInvalidateReachEveryGraph) {
    SystemFixture f;
    f.system.Activate();
    ResultDomain* a = f.system.Domains().Item(&f.AddSubdomain("a"));
    // A braced list is evaluated from left to right, so the whole model starts first and the
    // sub-model second.
    std::vector<BasicResultProcess*> processes{&f.Start(nullptr), &f.Start(a)};
    for (auto& g : f.gates) g->Finish(X::JobOutcome::Completed());
    f.monitor->Pump();
    for (auto* p : processes) ASSERT_TRUE(p->IsComplete());
    // Withdraws the completion of both graphs but keeps them consistent with the model.
    f.projector.PrepareSimulation();
    for (auto* p : processes) EXPECT_FALSE(p->IsComplete());
    EXPECT_TRUE(f.projector.IsConsistent());
    // Goes further than preparing: the processes themselves become invalid, and the projector, the
    // sub-model and the system must all report it.
    f.projector.InvalidateSimulation();
    for (auto* p : processes) EXPECT_FALSE(p->IsValid());
    EXPECT_FALSE(f.projector.IsConsistent());
    EXPECT_FALSE(a->IsConsistent());
    EXPECT_FALSE(f.system.IsValid());
}

}  // namespace
}  // namespace Tarnwell::Results::Testing
