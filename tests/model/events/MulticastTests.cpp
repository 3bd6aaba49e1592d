#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/events/Event.h"

namespace Tarnwell::Events {
namespace {

using H = Handler<EventArgs>;

struct Recorder {
    std::string calls;
    H Make(char name) {
        return H([this, name](EventArgs&) { calls.push_back(name); });
    }
};

std::string Raise(const Multicast<EventArgs>& m, Recorder& r) {
    r.calls.clear();
    EventArgs e;
    m.Invoke(e);
    return r.calls;
}

TEST(Multicast, CopiesAreValuesThatLaterChangesOfTheOriginalDoNotReach) {
    Recorder r;
    H a = r.Make('a'), b = r.Make('b'), c = r.Make('c');
    Multicast<EventArgs> m;
    m += a;
    m += b;
    Multicast<EventArgs> copy = m;
    m += c;
    m -= a;
    EXPECT_EQ(Raise(m, r), "bc");
    EXPECT_EQ(Raise(copy, r), "ab");
    Multicast<EventArgs> sum = copy + c;
    Multicast<EventArgs> difference = sum - b;
    EXPECT_EQ(Raise(copy, r), "ab");
    EXPECT_EQ(Raise(sum, r), "abc");
    EXPECT_EQ(Raise(difference, r), "ac");
    copy = m;
    copy += a;
    EXPECT_EQ(Raise(m, r), "bc");
    EXPECT_EQ(Raise(copy, r), "bca");
}

TEST(Multicast, RemovesTheLastOccurrenceOfThatVeryHandler) {
    Recorder r;
    H a = r.Make('a'), b = r.Make('b');
    H lookAlike = r.Make('a');
    Multicast<EventArgs> m;
    for (const H& h : {a, b, a, b}) m += h;
    m -= lookAlike;
    EXPECT_EQ(m.Count(), 4u) << "equal-looking handlers are other subscriptions";
    m -= a;
    EXPECT_EQ(Raise(m, r), "abb");
    m -= H();
    m += H();
    EXPECT_EQ(m.Count(), 3u);
    for (const H& h : {b, a, b}) m -= h;
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(Raise(m, r), "");
}

// Handlers that subscribe or unsubscribe while the event is raised change the next raise,
// not the one running.
TEST(Multicast, ChangesWhileRaisingWaitForTheNextRaise) {
    Recorder r;
    Multicast<EventArgs> m;
    H late = r.Make('l');
    H second = r.Make('2');
    H first([&](EventArgs&) {
        r.calls.push_back('1');
        m -= second;
        m += late;
    });
    H self;
    self = H([&](EventArgs&) {
        r.calls.push_back('s');
        m -= self;
    });
    m += first;
    m += self;
    m += second;
    EXPECT_EQ(Raise(m, r), "1s2");
    EXPECT_EQ(Raise(m, r), "1l");
    EXPECT_EQ(m.Count(), 3u);
}

TEST(Multicast, ManySubscribersEachLeavingInAnyOrder) {
    Recorder r;
    std::vector<H> handlers;
    for (int i = 0; i < 1000; ++i) handlers.push_back(H([&r, i](EventArgs&) { r.calls.push_back(static_cast<char>('a' + i % 26)); }));
    Multicast<EventArgs> m;
    for (const H& h : handlers) m += h;
    Multicast<EventArgs> before = m;
    for (std::size_t i = 0; i < handlers.size(); i += 2) m -= handlers[i];
    std::string expected;
    for (int i = 1; i < 1000; i += 2) expected.push_back(static_cast<char>('a' + i % 26));
    EXPECT_EQ(Raise(m, r), expected);
    EXPECT_EQ(before.Count(), 1000u);
}

}  // namespace
}  // namespace Tarnwell::Events
