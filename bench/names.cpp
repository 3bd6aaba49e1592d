// Renaming one item among many referenced ones, and logging and undoing a full undo log.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/actions/Action.h"
#include "model/actions/ActionLogger.h"
#include "model/names/NameItem.h"
#include "model/names/NameReference.h"
#include "model/names/NameSet.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Actions;

namespace {

// The parent is fixed at construction and not owned, so the name space cannot change and the
// handlers are dropped.
class Item : public NameItem {
public:
    Item(Name name, INameSpace* parent) : NameItem(std::move(name)), parent_(parent) {}
    INameSpace* NameSpace() const override { return parent_; }
    void AddNameSpaceChanged(const EventHandler&) override {}
    void RemoveNameSpaceChanged(const EventHandler&) override {}

private:
    INameSpace* parent_;
};

// The root of the names: an item without a parent that is itself the parent of the others. Its set
// is public so that the bench can fill and empty it directly.
class Space : public Item, public INameSpace {
public:
    Space() : Item(Name::FromText("Diagram"), nullptr) {}
    INameCollection& Subnames() override { return set; }
    NameSet set;
};

void RenameAmongReferenced(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Space space;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::unique_ptr<NameReference>> refs;
    items.reserve(static_cast<std::size_t>(n));
    NameRange range;
    for (int i = 0; i < n; ++i) {
        items.push_back(std::make_unique<Item>(Name::FromText("Stock " + std::to_string(i + 1)), &space));
        range.push_back(items.back().get());
    }
    space.set.AddRange(range);
    for (int i = 0; i < n; ++i) {
        refs.push_back(std::make_unique<NameReference>(&space));
        // Each reference gets a path of a single name, looked up from the space, so each item has
        // exactly one reference to it.
        refs.back()->SetPath(NamePath::FromName(items[static_cast<std::size_t>(i)]->GetName()));
    }
    Item& target = *items[static_cast<std::size_t>(n / 2)];
    // The old name is copied here, before the first rename, so that it can be given back.
    const Name a = Name::FromText("Inventory"), b = target.GetName();
    bool flip = false;
    for (auto _ : state) {
        // The first iteration sets Inventory, the second restores Stock 50001 (for n = 100000),
        // and so on. Setting the same name twice running would leave nothing to change.
        target.SetName(flip ? b : a);
        flip = !flip;
    }
    // The references go before the items they point to, and the set lets go of its plain pointers
    // before the items are destroyed.
    refs.clear();
    space.set.RemoveRange(range);
}
BENCHMARK(RenameAmongReferenced)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Adds nothing to the base action, so the times show the log's own work and the allocation of the
// actions.
class Noop : public Action {};

void LogAndUndo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ActionLogger log;
        for (int i = 0; i < n; ++i) log.Log(std::make_shared<Noop>());
        while (log.CanUndo()) log.Undo();
        benchmark::DoNotOptimize(log.Index());
    }
}
BENCHMARK(LogAndUndo)->Arg(20000)->Unit(benchmark::kMillisecond);

// The log is given DefaultLimit actions before the timing starts, so each timed call logs to one
// that has already received that many.
void LogBeyondTheLimit(benchmark::State& state) {
    ActionLogger log;
    for (int i = 0; i < ActionLogger::DefaultLimit; ++i) log.Log(std::make_shared<Noop>());
    for (auto _ : state) log.Log(std::make_shared<Noop>());
}
BENCHMARK(LogBeyondTheLimit);

}  // namespace

BENCHMARK_MAIN();
