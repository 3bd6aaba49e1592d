/*
 * Checks how queues, storages, facilities, arrays of them and computed values turn into result
 * sources. Each test builds its resources at the start point of a run, wraps them through
 * ResultSource::From with a name and an id, and compares the names, type ids, signals and readings
 * that come out. A reading is computed at the point it is invoked with, so a test can change a
 * resource between two reads of the same item. The helpers ahead of the tests unpack the
 * properties of an object source and read an item as text.
 */
#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "Simulation.Quendel.Blocks/Results/BlockResultSources.h"
#include "Simulation.Quendel.Results/ResultArray.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;
using namespace ::Simulation::Quendel::Results;

namespace {

const ResultId customId = ResultId::CustomResultId("the model's own");

// Keeps the order in which the object lists its properties, so comparisons check order as well as
// names. The source must hold an object, as Object() is dereferenced without a check.
std::vector<std::string> PropertyNames(const ResultSource& source) {
    std::vector<std::string> out;
    for (const auto& p : source.Object()->Properties()) out.push_back(ResultSourceModule::Name(p->Source()));
    return out;
}

// The item of the property; properties are made anew at each request, so the item is shared.
ResultItemPtr PropertyItem(const ResultSource& source, const std::string& label) {
    // A label is the name without its container, "isEmpty" where the full name is "q.isEmpty". The
    // static_cast relies on the properties being BasicResultProperty, and std::get throws if the
    // property's source holds something other than an item.
    for (const auto& p : source.Object()->Properties())
        if (static_cast<const BasicResultProperty&>(*p).Label() == label) return std::get<ResultItemSource>(p->Source().Value()).Item;
    // An unknown label ends the test with an exception, since callers dereference the returned
    // item at once.
    throw std::logic_error("no property " + label);
}

std::string Text(const ResultItem& item, const Point& p) { return item.GetStringValue(nullptr).Data().Invoke(p); }

// Runs body at the start point of a run.
template <typename F>
void AtStart(F body) {
    InRun(ProcSpecs(), [&](const SimRun& r) { body(r, RunModule::integStartPoint(r)); });
}

}  // namespace

// Whole lists are compared, so adding, dropping or moving a property of these result objects needs
// the same change here.
TEST(BlockResults, ObjectsListTheirPropertiesInOrder) {
    AtStart([](const SimRun&, const Point& p) {
        auto queue = ResultSource::From("q", QueueModule::CreateAt(p), customId);
        EXPECT_EQ(PropertyNames(queue), (std::vector<std::string>{"q.isEmpty", "q.content", "q.contentStats", "q.enqueueCount",
                                                                  "q.zeroEntryEnqueueCount", "q.waitTime", "q.nonZeroEntryWaitTime",
                                                                  "q.rate"}));
        // The type id follows the kind of resource; customId, given to the source, does not
        // replace it.
        EXPECT_EQ(queue.Object()->TypeId(), ResultTypeId(ResultTypeIdCase::BlockQueueId));
        EXPECT_EQ(queue.Object()->Name(), "q");
        auto ids = queue.Object()->Properties();
        EXPECT_EQ(static_cast<const BasicResultProperty&>(*ids.front()).Id(), ResultId(ResultIdCase::BlockQueueEmptyId));
        EXPECT_EQ(static_cast<const BasicResultProperty&>(*ids.back()).Id(), ResultId(ResultIdCase::BlockQueueRateId));

        auto storage = ResultSource::From("s", StorageModule::CreateAt(3, p), customId);
        EXPECT_EQ(PropertyNames(storage), (std::vector<std::string>{"s.capacity", "s.queueCount", "s.queueCountStats", "s.totalWaitTime",
                                                                    "s.waitTime", "s.averageHoldingTime", "s.content", "s.contentStats",
                                                                    "s.useCount", "s.usedContent", "s.contentUtilisation",
                                                                    "s.contentUtilisationStats"}));
        EXPECT_EQ(storage.Object()->TypeId(), ResultTypeId(ResultTypeIdCase::StorageId));

        auto facility = ResultSource::From("f", FacilityModule::CreateAt<AttributeMap>(p), customId);
        EXPECT_EQ(facility.Object()->TypeId(), ResultTypeId(ResultTypeIdCase::FacilityId));
        // Renaming renames the properties, which are named from the container at each request.
        auto renamed = ResultSourceModule::Rename("f2", facility);
        EXPECT_EQ(PropertyNames(renamed), (std::vector<std::string>{"f2.queueCount", "f2.queueCountStats", "f2.totalWaitTime",
                                                                    "f2.waitTime", "f2.totalHoldingTime", "f2.holdingTime",
                                                                    "f2.interrupted", "f2.count", "f2.countStats", "f2.captureCount",
                                                                    "f2.utilisationCount", "f2.utilisationCountStats"}));
    });
}

// An item is fetched once, kept, and read before and after the resource changes, which shows that
// it stores no value of its own.
TEST(BlockResults, PropertiesReadTheResourceWhenRead) {
    AtStart([](const SimRun&, const Point& p) {
        Queue q = QueueModule::CreateAt(p);
        auto source = ResultSource::From("q", q, customId);
        ResultItemPtr isEmpty = PropertyItem(source, "isEmpty");
        EXPECT_EQ(Text(*isEmpty, p), "True");
        // The two ways of asking differ on failure: the Try form gives an empty answer, while the
        // Get form throws with the item's full name in the message.
        EXPECT_FALSE(isEmpty->TryGetDoubleValue());
        try {
            isEmpty->GetDoubleValue();
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot represent q.isEmpty as a source of double floating point values.");
        }
        // Enqueues with an increment of 2, so one transact moves the content from 0 to 2, which is
        // also the maximum in the statistics.
        QueueModule::EnqueueAt(*MakeTransact().TransactId, 2, q, p);
        EXPECT_EQ(Text(*isEmpty, p), "False");
        EXPECT_EQ(PropertyItem(source, "content")->GetDoubleValue().Data().Invoke(p), 2);
        // Timing statistics read as double statistics normalised by the integration iteration.
        auto stats = PropertyItem(source, "contentStats")->TryGetDoubleStatsValue();
        // ASSERT rather than EXPECT because the next line dereferences the answer; on failure it
        // leaves the lambda.
        ASSERT_TRUE(stats);
        EXPECT_EQ(stats->Data().Invoke(p).Maximum(), 2);

        auto f = FacilityModule::CreateAt<int>(p);
        auto facility = ResultSource::From("f", f, customId);
        ResultItemPtr interrupted = PropertyItem(facility, "interrupted");
        EXPECT_EQ(Text(*interrupted, p), "False");
        auto owner = MakeTransact();
        // Take runs first to bind the transact to the process that then preempts. The facility is
        // idle, yet it reads as interrupted once preempted, and it does so within the same call,
        // as no event is awaited before the next line.
        ProcModule::RunAt(Seq({TransactModule::Take(owner.TransactId), FacilityModule::Preempt(owner, FacilityPreemptMode<int>::Default(), f)}), p);
        EXPECT_EQ(Text(*interrupted, p), "True");
        EXPECT_EQ(interrupted->Signal().Case(), ResultSignalCase::ResultSignal);

        auto storage = ResultSource::From("s", StorageModule::CreateAt(3, p), customId);
        for (const auto& property : storage.Object()->Properties()) {
            // The source stays in a local while item is used, because item is a reference obtained
            // through it.
            ResultSource itemSource = property->Source();
            const ResultItem& item = *itemSource.Item();
            bool capacity = item.Name() == "s.capacity";
            // A storage's capacity is the one property expected to have an empty signal; the
            // others must have a signal of their own.
            EXPECT_EQ(item.Signal().Case(), capacity ? ResultSignalCase::EmptyResultSignal : ResultSignalCase::ResultSignal) << item.Name();
        }
        EXPECT_EQ(PropertyItem(storage, "capacity")->GetDoubleValue().Data().Invoke(p), 3);
        EXPECT_EQ(ResultSourceModule::Signal(storage).Case(), ResultSignalCase::ResultSignal);
        // Checked after the signal's case was asked for above: learning the case must not force
        // the lazily made signal of the whole storage.
        EXPECT_FALSE(storage.Object()->Signal().IsValueCreated());
    });
}

TEST(BlockResults, ArraysNameTheirElementsBySubscript) {
    AtStart([](const SimRun&, const Point& p) {
        auto q = [&] { return QueueModule::CreateAt(p); };
        auto s = [&] { return StorageModule::CreateAt(1, p); };
        auto f = [&] { return FacilityModule::CreateAt<AttributeMap>(p); };
        auto names = [](const ResultSource& source) {
            std::vector<std::string> out;
            for (const auto& item : source.Array()->Items()) out.push_back(ResultSourceModule::Name(item));
            return out;
        };
        auto subscripts = [](const ResultSource& source) {
            return static_cast<const BasicResultArray&>(*source.Array()).Subscript();
        };

        // The first member is the starting subscript, the second the elements, so a start of 1
        // with two queues gives [1] and [2].
        auto queues = ResultSource::From("queue", Array1<Queue>{1, {q(), q()}}, customId);
        EXPECT_EQ(ResultSourceModule::Name(queues), "queue");
        EXPECT_EQ(names(queues), (std::vector<std::string>{"queue[1]", "queue[2]"}));
        EXPECT_EQ(subscripts(queues), (std::vector<std::string>{"[1]", "[2]"}));
        // Items are indexed from 0 whatever the starting subscript: item 1 is queue[2], and its
        // property 1 is the content.
        EXPECT_EQ(PropertyNames(queues.Array()->Items()[1])[1], "queue[2].content");
        EXPECT_EQ(ResultSourceModule::TypeId(queues), ResultTypeId::ArrayId(ResultTypeIdCase::BlockQueueId));
        for (const auto& item : queues.Array()->Items()) {
            const auto& container = static_cast<const BlockQueueResultObject&>(*item.Object()).Container();
            EXPECT_EQ(container.Id(), customId);
        }
        EXPECT_EQ(static_cast<const BasicResultArray&>(*queues.Array()).Id(), customId);

        // Rows may differ in length and start.
        auto storages = ResultSource::From("s", Array2<Storage>{1, {Array1<Storage>{0, {s(), s()}}, Array1<Storage>{5, {s()}}}}, customId);
        // The outer array starts at 1, its first row at 0 with two storages and its second at 5
        // with one, hence [1, 0], [1, 1] and [2, 5].
        EXPECT_EQ(names(storages), (std::vector<std::string>{"s[1, 0]", "s[1, 1]", "s[2, 5]"}));
        EXPECT_EQ(subscripts(storages), (std::vector<std::string>{"[1, 0]", "[1, 1]", "[2, 5]"}));

        using A1 = Array1<Facility<AttributeMap>>;
        Array5<Facility<AttributeMap>> five{0, {Array4<Facility<AttributeMap>>{0, {Array3<Facility<AttributeMap>>{0, {Array2<Facility<AttributeMap>>{0, {A1{0, {f()}}}}}}}}}};
        EXPECT_EQ(names(ResultSource::From("f", five, customId)), (std::vector<std::string>{"f[0, 0, 0, 0, 0]"}));
        EXPECT_EQ(names(ResultSource::From("n", Array1<Queue>{-1, {q()}}, customId)), (std::vector<std::string>{"n[-1]"}));

        // The outer levels hold one element each but the innermost row holds none, so nothing is
        // left to name and its start of 3 leaves no trace. The array's type id then falls back to
        // the empty one, although the declared element type is still Queue.
        auto empty = ResultSource::From("e", Array3<Queue>{0, {Array2<Queue>{0, {Array1<Queue>{3, {}}}}}}, customId);
        EXPECT_TRUE(empty.Array()->Items().empty());
        EXPECT_TRUE(subscripts(empty).empty());
        EXPECT_EQ(ResultSourceModule::TypeId(empty), ResultTypeId::ArrayId(ResultTypeIdCase::EmptyId));
    });
}

TEST(BlockResults, DynamicsBecomeItemsByTheirValueType) {
    // Offers nothing but ToString, so the text "fine" can only be reached through that method.
    struct Weather {
        std::string ToString() const { return "fine"; }
    };
    AtStart([](const SimRun&, const Point& p) {
        auto ints = ResultSource::From("n", Dynamics<std::int32_t>([](const Point&) { return 7; }), customId);
        EXPECT_NE(dynamic_cast<const IntResultItem*>(ints.Item()), nullptr);
        EXPECT_EQ(ints.Item()->TypeId(), ResultTypeId(ResultTypeIdCase::IntId));
        // A bare function of a point has no way to announce changes, so the signal is reported as
        // unknown rather than empty.
        EXPECT_EQ(ints.Item()->Signal().Case(), ResultSignalCase::UnknownResultSignal);
        EXPECT_EQ(ints.Item()->Name(), "n");

        auto stats = ResultSource::From("t", Dynamics<DoubleTimingStats>([](const Point&) { return DoubleTimingStats(); }), customId);
        EXPECT_EQ(stats.Item()->TypeId(), ResultTypeId(ResultTypeIdCase::DoubleTimingStatsId));

        auto text = ResultSource::From("x", Dynamics<std::string>([](const Point&) { return std::string("a"); }), customId);
        EXPECT_NE(dynamic_cast<const StringResultItem*>(text.Item()), nullptr);

        auto flags = ResultSource::From("b", Dynamics<bool>([](const Point& q) { return q.Time > 1; }), customId);
        EXPECT_EQ(flags.Item()->TypeId(), ResultTypeId(ResultTypeIdCase::StringId));
        EXPECT_EQ(Text(*flags.Item(), p), "False");
        auto weather = ResultSource::From("w", Dynamics<Weather>([](const Point&) { return Weather(); }), customId);
        EXPECT_EQ(Text(*weather.Item(), p), "fine");
        // The value lies below the 32-bit minimum of -2147483648, so narrowing it on the way to
        // text would show.
        auto longs = ResultSource::From("l", Dynamics<std::int64_t>([](const Point&) { return std::int64_t{-5000000000}; }), customId);
        EXPECT_EQ(Text(*longs.Item(), p), "-5000000000");

        // Ready-made elements with their subscripts, taken as they come.
        auto array = ResultSource::From("a", {ints, text}, {"[x]", "[y]"}, customId);
        // The elements are of different types, an int and a string; the array's type id agrees
        // with the first one.
        EXPECT_EQ(ResultSourceModule::TypeId(array), ResultTypeId::ArrayId(ResultTypeIdCase::IntId));
        EXPECT_EQ(static_cast<const BasicResultArray&>(*array.Array()).Subscript(), (std::vector<std::string>{"[x]", "[y]"}));
    });
}
