#include "ExperimentIteration.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "Simulation.Quendel.Experiments/ExceptionText.h"
#include "Simulation.Quendel/RunTables.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "platform/Format.h"

namespace Simulation::Quendel::Experiments::Iterations {

namespace {

// The runs of one start. Every run is queued at once; each checks before it begins whether the
// experiment has failed or been cancelled, and a run under way observes the token itself. The run
// that ends last finishes the job on its own thread, so no pool worker ever waits for another. A
// cancelled job ends as soon as no run executes the model any more: the runs that stopped may
// still be dropping what they made, which for a large model takes far longer than the stop.
class RunCoordinator : public std::enable_shared_from_this<RunCoordinator> {
public:
    RunCoordinator(std::shared_ptr<const Experiment> experiment, ModelSimulation model, std::shared_ptr<const RendererList> renderers,
                   JobEnvironment env, JobCompletion done)
        : experiment_(std::move(experiment)),
          iterator_(experiment_, std::move(model), renderers),
          renderers_(std::move(renderers)),
          specs_(experiment_->Specs),
          count_(experiment_->RunCount),
          env_(std::move(env)),
          done_(std::move(done)),
          remaining_(count_) {}

    void Start() {
        if (count_ <= 0) return Finish();
        auto self = shared_from_this();
        env_.Pool->SubmitBulk(static_cast<std::size_t>(count_), [self](std::size_t i) { self->RunOne(static_cast<std::int32_t>(i)); });
    }

private:
    void RunOne(std::int32_t index) {
        // Counted before it looks whether to begin, so that an early end sees it.
        live_.fetch_add(1);
        bool live = true;
        auto stopped = [this, &live](std::exception_ptr error) {
            if (error) Record(OutcomeOf(error));
            live = false;
            Stopped();
        };
        if (!stopped_.load() && env_.Token.stop_requested()) Record(JobOutcome::Cancelled());
        if (!stopped_.load()) {
            // The last run to begin may take what the others kept; what comes back after it goes.
            if (begun_.fetch_add(1) + 1 == count_) tables_->KeepNoMore();
            try {
                SimulationModule::RunBySeriesIndex(count_, index, specs_, iterator_.Simulation(), env_.Token, tables_,
                                                   stopped);
            } catch (...) {
                Record(OutcomeOf(std::current_exception()));
            }
        }
        if (live) stopped(nullptr);
        if (remaining_.fetch_sub(1) == 1) Finish();
    }

    static JobOutcome OutcomeOf(const std::exception_ptr& error) noexcept {
        try {
            std::rethrow_exception(error);
        } catch (const RunCancelledException&) {
            return JobOutcome::Cancelled();
        } catch (...) {
            return JobOutcome::Failed(error);
        }
    }

    // A run no longer executes the model. When none does and the job is cancelled, no run will
    // begin any more (each looks at the outcome first), and the job ends.
    void Stopped() {
        if (live_.fetch_sub(1) != 1) return;
        bool cancelled;
        {
            std::lock_guard lock(mutex_);
            cancelled = first_ && first_->Status == JobStatus::Cancelled;
        }
        if (cancelled) Finish();
    }

    // The first failure, or the first run skipped for cancellation, decides the outcome.
    void Record(const JobOutcome& outcome) {
        std::lock_guard lock(mutex_);
        if (!first_) first_ = outcome;
        stopped_.store(true);
    }

    // Ends the job, once: an early end of a cancelled job and the end of its last run may both ask.
    void Finish() {
        if (finished_.exchange(true)) return;
        std::optional<JobOutcome> first;
        {
            std::lock_guard lock(mutex_);
            first = first_;
        }
        if (first && first->Status == JobStatus::Failed) {
            WriteLine(stderr, Tarnwell::Format("Error simulating: %A", ExceptionFullText(first->Error)));
            return done_(*first);
        }
        if (first || env_.Token.stop_requested()) return done_(JobOutcome::Cancelled());
        try {
            for (const ExperimentRendererPtr& renderer : *renderers_) renderer->EndRendering();
        } catch (...) {
            return done_(JobOutcome::Failed(std::current_exception()));
        }
        done_(JobOutcome::Completed());
    }

    std::shared_ptr<const Experiment> experiment_;
    ExperimentIterator iterator_;
    std::shared_ptr<const RendererList> renderers_;
    const Specs specs_;
    const std::int32_t count_;
    JobEnvironment env_;
    JobCompletion done_;
    // The grid tables of finished runs, for the runs after them; they go with the job.
    const std::shared_ptr<RunTables> tables_ = std::make_shared<RunTables>();
    std::atomic<std::int32_t> remaining_;
    std::atomic<std::int32_t> live_{0};  // runs that may execute the model
    std::atomic<std::int32_t> begun_{0};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::optional<JobOutcome> first_;
};

}  // namespace

namespace Detail {

Job IterateRenderers(std::shared_ptr<const Experiment> experiment, ModelSimulation model, std::function<RendererList()> makeRenderers) {
    return Job([experiment = std::move(experiment), model = std::move(model), makeRenderers = std::move(makeRenderers)](
                   const JobEnvironment& env, JobCompletion done) {
        ThreadPool& pool = env.Pool ? *env.Pool : ThreadPool::Shared();
        JobEnvironment onPool{&pool, env.Token};
        pool.Submit([experiment, model, makeRenderers, onPool, done] {
            if (onPool.Token.stop_requested()) return done(JobOutcome::Cancelled());
            std::shared_ptr<const RendererList> renderers;
            try {
                auto made = std::make_shared<RendererList>(makeRenderers());
                for (const ExperimentRendererPtr& renderer : *made) renderer->BeginRendering();
                renderers = std::move(made);
            } catch (...) {
                return done(JobOutcome::Failed(std::current_exception()));
            }
            std::make_shared<RunCoordinator>(experiment, model, renderers, onPool, done)->Start();
        });
    });
}

}  // namespace Detail

Job IterateRenderingAsync(const Experiment& experiment, ModelSimulation model, ProviderList<ExperimentWriter> providers) {
    auto copy = std::make_shared<const Experiment>(experiment);
    return Detail::IterateRenderers(copy, std::move(model), [copy, providers = std::move(providers)] {
        auto context = std::make_shared<const ExperimentContext<ExperimentWriter>>(copy, std::string(),
                                                                                   ExperimentFilePathModule::Resolve(), ExperimentWriter{});
        return Detail::CreateRenderers(providers, context);
    });
}

}  // namespace Simulation::Quendel::Experiments::Iterations
