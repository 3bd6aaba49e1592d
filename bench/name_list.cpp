// A logged name list of many members, as the project's list of diagrams: adding n items, giving
// each a new name, and one rename with its undo (aim: 10^5 items added and renamed in under 10 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/actions/ActionLogger.h"
#include "model/names/LoggingNameItem.h"
#include "model/names/LoggingNameList.h"

using namespace Tarnwell::Names;

namespace {

// The name space is null for good, so there is no change to report and the handlers are dropped.
class Item final : public LoggingNameItem {
public:
    Item(Tarnwell::Actions::IActionLogger* logger, const std::string& name)
        : LoggingNameItem(logger, Name::FromText(name)) {}
    INameSpace* NameSpace() const override { return nullptr; }
    void AddNameSpaceChanged(const EventHandler&) override {}
    void RemoveNameSpaceChanged(const EventHandler&) override {}
};

struct Fixture {
    Tarnwell::Actions::ActionLogger logger;
    // Takes the logger's address, so the logger is declared first and outlives the list.
    LoggingNameList list{&logger};
    std::vector<std::unique_ptr<Item>> items;
    // This body runs before the members are destroyed. The items are declared last and would go
    // first, while the list still held plain pointers to them.
    ~Fixture() {
        logger.Clear();
        list.Clear();
    }
};

void AddAndRename(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Fixture f;
        for (int i = 0; i < n; ++i) {
            f.items.push_back(std::make_unique<Item>(&f.logger, "v" + std::to_string(i)));
            f.list.Add(f.items.back().get());
        }
        // The w names never meet a v name that is still waiting for its turn, so no rename runs
        // into a duplicate.
        for (int i = 0; i < n; ++i) f.items[static_cast<std::size_t>(i)]->SetName(Name::FromText("w" + std::to_string(i)));
        // Emptying the log and the list is kept out of the measured time; the fixture's destructor
        // then finds both already cleared.
        state.PauseTiming();
        f.logger.Clear();
        f.list.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(AddAndRename)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void RenameAndUndo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Fixture f;
    for (int i = 0; i < n; ++i) {
        f.items.push_back(std::make_unique<Item>(&f.logger, "v" + std::to_string(i)));
        f.list.Add(f.items.back().get());
    }
    // With n = 10000 this is v5000, an item from the middle of the list.
    Item& x = *f.items[static_cast<std::size_t>(n / 2)];
    for (auto _ : state) {
        x.SetName(Name::FromText("renamed"));
        // Undoing gives the item its old name back, so the next iteration again makes a real
        // change and the log does not grow with the iterations.
        f.logger.Undo();
    }
}
BENCHMARK(RenameAndUndo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
