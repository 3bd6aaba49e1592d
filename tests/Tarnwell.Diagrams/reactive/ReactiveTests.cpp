/*
 * Checks two stream operators with hand-driven subjects: AwaitObservable, which continues once
 * with the first value from three streams, and Observable::concat, which forwards the values of
 * the latest inner stream. Streams and Flattened hold subjects that write to one shared log, so a
 * single vector comparison fixes the order of subscriptions, disposals and callbacks. The tests
 * push values with Next, Complete and Error, then compare the log, the values received and the
 * number of observers left. The token an operator returns has to be kept for as long as the
 * streams should be heard, because destroying it disposes the subscriptions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Tarnwell.Diagrams/reactive/Async.h"
#include "Tarnwell.Diagrams/reactive/Observable.h"
#include "Tarnwell.Diagrams/reactive/Subject.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams;
using Tarnwell::Diagrams::Testing::Subject;

namespace {

using Choice = std::variant<int, std::string, int>;

struct Streams {
    // Declared before the subjects, which keep a pointer to it, so it is built first and destroyed
    // last.
    std::vector<std::string> log;
    Subject<int> a{"a", log};
    Subject<std::string> b{"b", log};
    Subject<int> c{"c", log};

    Events::Subscription Await(std::function<void(Choice)> k) {
        return Async::AwaitObservable<int, std::string, int>(a.AsObservable(), b.AsObservable(), c.AsObservable(),
                                                              std::move(k));
    }
};

TEST(AwaitObservable, CompletesOnceWithTheFirstStreamToFire) {
    Streams s;
    std::vector<Choice> got;
    auto wait = s.Await([&](Choice v) {
        s.log.push_back("done");
        got.push_back(v);
    });
    EXPECT_EQ(s.log, (std::vector<std::string>{"a+", "b+", "c+"}));
    s.c.Next(7);
    // The observers are gone by now, so these two values reach nobody and got stays at one entry.
    s.a.Next(1);
    s.b.Next("late");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].index(), 2u);  // the same type in two positions is told apart
    EXPECT_EQ(std::get<2>(got[0]), 7);
    EXPECT_EQ(s.log, (std::vector<std::string>{"a+", "b+", "c+", "a-", "b-", "c-", "done"}));
    EXPECT_EQ(s.a.Count() + s.b.Count() + s.c.Count(), 0u);
}

TEST(AwaitObservable, AStreamFiringWhileSubscribingCompletesItOnce) {
    Streams s;
    // onSubscribe runs when b's observer is registered but its subscription is not yet returned.
    // At "early" only a's subscription can be disposed; b's follows on return, and c is still
    // subscribed, its 3 ignored.
    s.b.onSubscribe = [&] { s.b.Next("early"); };
    s.c.onSubscribe = [&] { s.c.Next(3); };
    int calls = 0;
    auto wait = s.Await([&](Choice v) {
        ++calls;
        s.log.push_back("done " + std::get<1>(v));
    });
    EXPECT_EQ(calls, 1);
    // What was made before the value is disposed with it; what is made after, at once.
    EXPECT_EQ(s.log, (std::vector<std::string>{"a+", "b+", "a-", "done early", "b-", "c+", "c-"}));
    EXPECT_EQ(s.a.Count() + s.b.Count() + s.c.Count(), 0u);
}

TEST(AwaitObservable, CancellingOrDroppingTheOwnerDisposesAndNeverContinues) {
    Streams s;
    int calls = 0;
    auto wait = s.Await([&](Choice) { ++calls; });
    wait.Reset();
    EXPECT_EQ(s.log, (std::vector<std::string>{"a+", "b+", "c+", "a-", "b-", "c-"}));
    s.a.Next(1);
    EXPECT_EQ(calls, 0);

    // The continuation points into its owner; destroying the owner must leave nothing to call.
    struct Owner {
        int calls = 0;
        Events::Subscription wait;
    };
    auto owner = std::make_unique<Owner>();
    Owner* raw = owner.get();
    owner->wait = s.Await([raw](Choice) { ++raw->calls; });
    owner.reset();
    s.a.Next(1);
    s.b.Next("x");
    EXPECT_EQ(s.a.Count() + s.b.Count() + s.c.Count(), 0u);
}

struct Flattened {
    std::vector<std::string> log;
    Subject<IObservable<int>> outer{"outer", log};
    Subject<int> first{"first", log};
    Subject<int> second{"second", log};
    std::vector<int> values;
    Events::Subscription token;

    void Start() {
        IObserver<int> o{[this](const int& v) { values.push_back(v); },
                         [this](std::exception_ptr) { log.push_back("error"); },
                         [this] { log.push_back("completed"); }};
        // concat switches rather than queues: a new inner stream replaces the current one at once.
        // The observer captures this, so a started Flattened must stay at its address.
        token = Control::Observable::concat<int>(outer.AsObservable())(o);
    }
};

TEST(ObservableConcat, FollowsTheLatestInnerStream) {
    Flattened f;
    f.Start();
    f.outer.Next(f.first.AsObservable());
    f.first.Next(1);
    f.outer.Next(f.second.AsObservable());
    // first was disposed when second arrived, so 2 finds no observer.
    f.first.Next(2);
    f.second.Next(3);
    EXPECT_EQ(f.values, (std::vector<int>{1, 3}));
    EXPECT_EQ(f.first.Count(), 0u);

    // Disposing the result drops the inner subscription, then the outer one.
    f.log.clear();
    f.token.Reset();
    EXPECT_EQ(f.log, (std::vector<std::string>{"second-", "outer-"}));
    f.second.Next(4);
    EXPECT_EQ(f.values, (std::vector<int>{1, 3}));
}

TEST(ObservableConcat, EndsAtTheFirstCompletionOrError) {
    struct Case {
        const char* what;
        std::function<void(Flattened&)> end;
        const char* expected;
    };
    const Case cases[] = {
        {"inner completes", [](Flattened& f) { f.first.Complete(); }, "completed"},
        {"inner fails", [](Flattened& f) { f.first.Error("bad"); }, "error"},
        {"outer completes", [](Flattened& f) { f.outer.Complete(); }, "completed"},
        {"outer fails", [](Flattened& f) { f.outer.Error("bad"); }, "error"},
    };
    for (const Case& c : cases) {
        Flattened f;
        f.Start();
        f.outer.Next(f.first.AsObservable());
        f.log.clear();
        c.end(f);
        // No "outer-" shows up here or in the size check below: the outer subscription lasts until
        // the token goes, so the operator itself must ignore the second stream pushed next.
        EXPECT_EQ(f.log, (std::vector<std::string>{"first-", c.expected})) << c.what;
        // Nothing more is heard or subscribed.
        f.outer.Next(f.second.AsObservable());
        f.first.Next(9);
        f.first.Complete();
        f.outer.Complete();
        EXPECT_EQ(f.second.Count(), 0u) << c.what;
        EXPECT_TRUE(f.values.empty()) << c.what;
        EXPECT_EQ(f.log.size(), 2u) << c.what;
    }
}

TEST(ObservableConcat, AReplacedStreamIsNotHeardEvenWhileItIsStillNotifying) {
    Flattened f;
    f.Start();
    // Whoever hears the first stream before the flattened one switches it away.
    auto switcher = f.first.Subscribe({[&f](const int&) { f.outer.Next(f.second.AsObservable()); }, {}, {}});
    f.outer.Next(f.first.AsObservable());
    // Next walks a copy of the observers. The switcher runs first and disposes the inner
    // subscription, yet the copy still calls that observer with 5, which it has to drop.
    f.first.Next(5);
    EXPECT_TRUE(f.values.empty());
    f.second.Next(6);
    EXPECT_EQ(f.values, (std::vector<int>{6}));
}

TEST(ObservableConcat, AStreamThatCompletesWhileSubscribingIsDisposedAtOnce) {
    Flattened f;
    // The completion arrives before Subscribe has returned, when there is no subscription to
    // dispose yet; "first-" therefore follows "completed".
    f.first.onSubscribe = [&f] { f.first.Complete(); };
    f.Start();
    f.outer.Next(f.first.AsObservable());
    EXPECT_EQ(f.log, (std::vector<std::string>{"outer+", "first+", "completed", "first-"}));
    EXPECT_EQ(f.first.Count(), 0u);
}

}  // namespace
