// Building a large model as a session does, n items in one logged diagram of the whole model:
// the items added one by one (each becoming a variable) and then given equation texts that read
// the item before; or the readers first, each with a text that reads a name still to come, and
// then the items of those names, each taken up by the reference that waited for it. Each phase
// should cost the same per item at any n.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "EquationModel.h"
#include "SecondThread.h"

using namespace Tarnwell;
using namespace Tarnwell::Names::Variables;
using Tarnwell::Names::Variables::Testing::Diagram;
using Tarnwell::Names::Variables::Testing::EquationFixture;
using Tarnwell::Names::Variables::Testing::LoggedItem;

namespace {

// "<prefix><i>", built by appending (g++ 12 misreads a chain of concatenations at -O3).
std::string Named(const char* prefix, int i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void Add(EquationFixture& f, Diagram& d, const std::string& name) {
    f.items.push_back(std::make_unique<LoggedItem>(&f.logger, name));
    d.Add(*f.items.back());
}

void SetText(EquationFixture& f, LoggedItem& item, const std::string& text) {
    auto e = New<VariableEquation>(f.VariableOf(item));
    e->Activate();
    e->SetText(text);
    f.equations.push_back(std::move(e));
}

// The first argument is n; the second 0 for the items first, 1 for the readers first.
void BuildModel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool readersFirst = state.range(1) != 0;
    double first = 0, second = 0;
    for (auto _ : state) {
        auto f = std::make_unique<EquationFixture>();
        Diagram& d = f->DiagramOf("d");
        f->items.reserve(static_cast<std::size_t>(2 * n));
        const auto t0 = std::chrono::steady_clock::now();
        if (readersFirst) {
            for (int i = 0; i < n; ++i) {
                Add(*f, d, Named("r", i));
                std::string text = Named("v", i);
                text += " + 1";
                SetText(*f, *f->items.back(), text);
            }
        } else {
            for (int i = 0; i < n; ++i) Add(*f, d, Named("v", i));
        }
        const auto t1 = std::chrono::steady_clock::now();
        if (readersFirst) {
            for (int i = 0; i < n; ++i) Add(*f, d, Named("v", i));
        } else {
            for (int i = 0; i < n; ++i) {
                std::string text = i == 0 ? std::string("time") : Named("v", i - 1);
                text += " + 1";
                SetText(*f, *f->items[static_cast<std::size_t>(i)], text);
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        first = Seconds(t0, t1);
        second = Seconds(t1, t2);
        state.SetIterationTime(first + second);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    // Adding the items, and giving texts to the variables, whichever phase each is.
    const double adding = readersFirst ? second : first, texts = readersFirst ? first : second;
    state.counters["add s"] = adding;
    state.counters["add us/item"] = adding * 1e6 / n;
    state.counters["text s"] = texts;
    state.counters["text us/item"] = texts * 1e6 / n;
}
BENCHMARK(BuildModel)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
