// Long sessions of equation edits: one logged text edit and its undo, repeated, on a model of n
// variables with the undo log full. The heap the process keeps per round should not grow.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "SecondThread.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "model/actions/Action.h"
#include "EquationModel.h"

using namespace Tarnwell;
using namespace Tarnwell::Names::Variables;
using Tarnwell::Names::Variables::Testing::EquationFixture;
namespace HeapCounter = Tarnwell::Testing::HeapCounter;

namespace {

// A text change as one undo step, as the model nodes log it.
class TextEdit final : public Actions::Action {
public:
    TextEdit(VariableEquation& e, std::unique_ptr<VariableEquationState> before, std::unique_ptr<VariableEquationState> after)
        : e_(&e), before_(std::move(before)), after_(std::move(after)) {}
    void Undo() override {
        Action::Undo();
        before_->Restore(*e_);
    }
    void Redo() override {
        Action::Redo();
        after_->Restore(*e_);
    }

private:
    VariableEquation* e_;
    std::unique_ptr<VariableEquationState> before_, after_;
};

// "v<i>", built by appending (g++ 12 misreads a chain of concatenations at -O3).
std::string Var(int i) {
    std::string name = "v";
    name += std::to_string(i);
    return name;
}

struct Session {
    EquationFixture f;
    std::vector<VariableEquation*> equations;

    explicit Session(int n) {
        for (int i = 0; i < n; ++i) {
            VariableEquation& e = f.Equation("d", Var(i));
            equations.push_back(&e);
            Edit(i, " + 1", false);
        }
        // The log at its limit: every new step drops the oldest.
        for (int k = 0; k < f.logger.Limit() + 10; ++k) Edit(k % n, k % 2 == 0 ? " + 2" : " + 3");
    }
    // v<i> reads v<i-1> (v0 reads time), then the tail.
    void Edit(int i, const std::string& tail, bool logged = true) {
        VariableEquation& e = *equations[static_cast<std::size_t>(i)];
        auto before = e.CreateState();
        std::string text = i == 0 ? std::string("time") : Var(i - 1);
        text += " * 0.5";
        text += tail;
        e.SetText(text);
        if (logged) f.logger.Log(std::make_shared<TextEdit>(e, std::move(before), e.CreateState()));
    }
};

// One round: an edit that adds a name the text did not read, and its undo.
void EditAndUndo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Session s(n);
    auto& system = s.f.system->CompSystem();
    const int mid = n / 2;
    std::string tail = " + ";
    tail += Var(mid - 2);
    tail += " + 4";
    const auto unitsBefore = static_cast<double>(system.HeldUnitCount());
    const auto branchesBefore = static_cast<double>(system.HeldBranchCount());
    const auto spacesBefore = static_cast<double>(system.HeldSpaceCount());
    std::int64_t grown = 0;
    {
        HeapCounter::Scope counting;
        for (auto _ : state) {
            s.Edit(mid, tail);
            s.f.logger.Undo();
        }
        grown = HeapCounter::Live();
    }
    state.counters["heap_bytes_per_round"] = static_cast<double>(grown) / static_cast<double>(state.iterations());
    state.counters["units_held_per_round"] =
        (static_cast<double>(system.HeldUnitCount()) - unitsBefore) / static_cast<double>(state.iterations());
    state.counters["units_held"] = static_cast<double>(system.HeldUnitCount());
    state.counters["branches_held_per_round"] =
        (static_cast<double>(system.HeldBranchCount()) - branchesBefore) / static_cast<double>(state.iterations());
    state.counters["spaces_held_per_round"] =
        (static_cast<double>(system.HeldSpaceCount()) - spacesBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(EditAndUndo)->Arg(1000)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(EditAndUndo)->Arg(10000)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
