// Long sessions of equation edits: one logged text edit and its undo, repeated, on a model of n
// chained variables with the undo log full; each edit adds the same name, or a name no equation
// read before. A round should cost the same at any n, and the heap the process keeps per round
// should not grow.
//
// EDIT_ROUNDS sets the rounds per benchmark (default 1,000). Under callgrind, count one round with
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Round*' bench/edit_rounds
// and divide the instructions by the rounds.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HeapCounter.h"
#include "SecondThread.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "model/actions/Action.h"
#include "EquationModel.h"

using namespace Tarnwell;
using namespace Tarnwell::Names::Variables;
using Tarnwell::Names::Variables::Testing::Diagram;
using Tarnwell::Names::Variables::Testing::EquationFixture;
using Tarnwell::Names::Variables::Testing::LoggedItem;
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
        Diagram& d = f.DiagramOf("d");
        for (int i = 0; i < n; ++i) {
            // A new item each time: the fixture's look-up by name would scan the diagram.
            f.items.push_back(std::make_unique<LoggedItem>(&f.logger, Var(i)));
            d.Add(*f.items.back());
            auto e = New<VariableEquation>(f.VariableOf(*f.items.back()));
            e->Activate();
            equations.push_back(e.get());
            f.equations.push_back(std::move(e));
            Edit(i, " + 1", false);
        }
        // The log at its limit: every new step drops the oldest. The steps edit the last variables,
        // so that filling the log costs the same at any n.
        const int tail = n < 100 ? n : 100;
        for (int k = 0; k < f.logger.Limit() + 10; ++k) Edit(n - 1 - k % tail, k % 2 == 0 ? " + 2" : " + 3");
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
[[gnu::noinline]] void Round(Session& s, int i, const std::string& tail) {
    s.Edit(i, tail);
    s.f.logger.Undo();
}

// The rounds of a session, each edit adding the tail of round k, with the heap and units the
// session keeps per round.
template <typename Tail>
void Rounds(benchmark::State& state, Tail tail) {
    const int n = static_cast<int>(state.range(0));
    Session s(n);
    auto& system = s.f.system->CompSystem();
    const int mid = n / 2;
    const auto unitsBefore = static_cast<double>(system.HeldUnitCount());
    const auto branchesBefore = static_cast<double>(system.HeldBranchCount());
    const auto spacesBefore = static_cast<double>(system.HeldSpaceCount());
    std::int64_t grown = 0;
    {
        HeapCounter::Scope counting;
        std::int64_t k = 0;
        for (auto _ : state) Round(s, mid, tail(mid, k++));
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

void EditAndUndo(benchmark::State& state) {
    Rounds(state, [tail = std::string()](int mid, std::int64_t) mutable -> const std::string& {
        if (tail.empty()) {
            tail = " + ";
            tail += Var(mid - 2);
            tail += " + 4";
        }
        return tail;
    });
}

// Each edit reads a name that no equation has read before, whose name unit the undo leaves unread.
void EditNewNameAndUndo(benchmark::State& state) {
    Rounds(state, [tail = std::string()](int, std::int64_t k) mutable -> const std::string& {
        tail = " + w";
        tail += std::to_string(k);
        return tail;
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::IterationCount rounds = 1000;
    if (const char* text = std::getenv("EDIT_ROUNDS")) {
        std::string_view t(text);
        int given = 0;
        if (std::from_chars(t.data(), t.data() + t.size(), given).ec == std::errc() && given > 0) rounds = given;
    }
    for (auto [name, fn] : {std::pair{"EditAndUndo", &EditAndUndo}, std::pair{"EditNewNameAndUndo", &EditNewNameAndUndo}})
        for (int n : {1000, 10000, 100000})
            benchmark::RegisterBenchmark(name, fn)
                ->Arg(n)
                ->Iterations(rounds)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
    return RunWithSecondThread(argc, argv);
}
