/*
 * Exercises Multicast, the ordered handler list behind an event, and Subscription, the token that
 * takes a handler off such a list again. Recorder makes handlers that each append one letter, so
 * the string returned by Raise shows which handlers ran and in what order. The Multicast tests
 * cover independent copies, removal by identity and changes made during a raise. The Subscription
 * tests use Source, whose lifetime tells a token whether its source still exists before the
 * remover is run.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/events/Event.h"

namespace Tarnwell::Events {
namespace {

using H = Handler<EventArgs>;

// The handlers capture this, so a recorder must stay in place and outlive them. Two calls of Make
// with the same letter give two different handlers, while copies of one H count as the same
// handler.
struct Recorder {
    std::string calls;
    H Make(char name) {
        return H([this, name](EventArgs&) { calls.push_back(name); });
    }
};

// Clears the record first, so the result covers this one raise. The handlers in m have to write to
// the same recorder r.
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
    // The binary operators build new lists and leave their operands alone, which the raises below
    // confirm for copy.
    Multicast<EventArgs> sum = copy + c;
    Multicast<EventArgs> difference = sum - b;
    EXPECT_EQ(Raise(copy, r), "ab");
    EXPECT_EQ(Raise(sum, r), "abc");
    EXPECT_EQ(Raise(difference, r), "ac");
    // Assignment replaces the old content "ab" with "bc"; the handler added next goes to the end,
    // giving "bca", and m stays as it was.
    copy = m;
    copy += a;
    EXPECT_EQ(Raise(m, r), "bc");
    EXPECT_EQ(Raise(copy, r), "bca");
}

TEST(Multicast, RemovesTheLastOccurrenceOfThatVeryHandler) {
    Recorder r;
    H a = r.Make('a'), b = r.Make('b');
    // It does the same as a, but it is a handler of its own and therefore no match for removal.
    H lookAlike = r.Make('a');
    Multicast<EventArgs> m;
    for (const H& h : {a, b, a, b}) m += h;
    m -= lookAlike;
    EXPECT_EQ(m.Count(), 4u) << "equal-looking handlers are other subscriptions";
    // The list is a, b, a, b. Taking out the last a leaves "abb"; taking out the first would leave
    // "bab".
    m -= a;
    EXPECT_EQ(Raise(m, r), "abb");
    // An empty handler is ignored both when removed and when added, so the count stays at 3.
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
    // During the first raise second still runs although it has just been removed, which gives
    // "1s2". The list is then first and late, hence "1l", and since first adds late again on that
    // raise, three handlers remain.
    H first([&](EventArgs&) {
        r.calls.push_back('1');
        m -= second;
        m += late;
    });
    // Declared before it is assigned, because the handler has to refer to its own handle in order
    // to remove itself.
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
    // Many handlers share a letter, as i % 26 repeats, yet each is separate and must be removable
    // on its own.
    for (int i = 0; i < 1000; ++i) handlers.push_back(H([&r, i](EventArgs&) { r.calls.push_back(static_cast<char>('a' + i % 26)); }));
    Multicast<EventArgs> m;
    for (const H& h : handlers) m += h;
    Multicast<EventArgs> before = m;
    // Takes out every second handler; those with odd indexes must remain in their original order.
    for (std::size_t i = 0; i < handlers.size(); i += 2) m -= handlers[i];
    std::string expected;
    for (int i = 1; i < 1000; i += 2) expected.push_back(static_cast<char>('a' + i % 26));
    EXPECT_EQ(Raise(m, r), expected);
    EXPECT_EQ(before.Count(), 1000u);
}

// Copies share a list of one handler or a block of several; changing either side, across the
// change from one handler to several and back, never reaches the other.
TEST(Multicast, CopiesStayApartWhileTheListGrowsAndShrinks) {
    Recorder r;
    H a = r.Make('a'), b = r.Make('b'), c = r.Make('c');
    Multicast<EventArgs> one;
    one += a;
    Multicast<EventArgs> oneCopy = one;
    one += b;
    EXPECT_EQ(Raise(oneCopy, r), "a");
    EXPECT_EQ(Raise(one, r), "ab");
    // A copy taken while the list holds two handlers: shrinking one to "b" must leave "ab" here.
    Multicast<EventArgs> twoCopy = one;
    one -= a;
    EXPECT_EQ(Raise(one, r), "b");
    EXPECT_EQ(Raise(twoCopy, r), "ab");
    // Goes from "ab" through "abc" and "ac" back to the single handler a, so the copy itself grows
    // and shrinks again.
    twoCopy += c;
    twoCopy -= b;
    twoCopy -= c;
    EXPECT_EQ(Raise(twoCopy, r), "a");
    EXPECT_EQ(twoCopy.Count(), 1u);
    EXPECT_EQ(Raise(oneCopy, r), "a");
    EXPECT_EQ(Raise(one, r), "b");
    Multicast<EventArgs> moved = std::move(twoCopy);
    EXPECT_EQ(Raise(moved, r), "a");
    // Now one and moved have the same content, and emptying moved must not empty one.
    one = moved;
    moved -= a;
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(Raise(one, r), "a");
}

// The only handler of a list that removes itself while called still has its own state: the
// running call holds it.
TEST(Multicast, AHandlerRemovingItselfWhileCalledKeepsItsState) {
    Multicast<EventArgs> m;
    std::string seen;
    H self;
    // Forty characters exceed what common string implementations store inside the object, so the
    // text has memory of its own that goes when the handler is destroyed.
    self = H([&m, &self, &seen, text = std::string(40, 'x')](EventArgs&) {
        m -= self;
        // With the list entry and this handle both gone, only the running call keeps the captured
        // text alive for the next line.
        self = H();
        seen = text;
    });
    m += self;
    EventArgs e;
    m.Invoke(e);
    EXPECT_EQ(seen, std::string(40, 'x'));
    EXPECT_TRUE(m.IsEmpty());
}

// Members are destroyed in reverse order, so life ends before the handler list does. The method
// named Lifetime hides the type of that name inside the class, which is why the type is written
// with its namespace.
struct Source {
    Multicast<EventArgs> changed;
    Events::Lifetime life;
    void Add(const H& h) { changed += h; }
    void Remove(const H& h) { changed -= h; }
    const Events::Lifetime& Lifetime() const { return life; }
};

// Removers of every size: within the token, on the heap, and a std::function (an empty one
// makes an empty token).
TEST(Subscription, RemovesItsHandlerOnceWhateverTheSizeOfItsRemover) {
    Recorder r;
    auto source = std::make_unique<Source>();
    std::vector<Subscription> tokens;
    tokens.push_back(Subscribe(*source, &Source::Add, &Source::Remove, [&r](EventArgs&) { r.calls.push_back('s'); }));
    H big = r.Make('b');
    // The array is there for its size: eight pointers make the remover too large to be kept within
    // the token.
    std::array<Source*, 8> wide{};
    wide.fill(source.get());
    int bigRuns = 0;
    source->Add(big);
    // Built by hand, a token needs only a watch on the source and a remover; the handler was added
    // separately.
    tokens.emplace_back(source->Lifetime().Watch(), [wide, big, &bigRuns] {
        ++bigRuns;
        wide[7]->Remove(big);
    });
    H fn = r.Make('f');
    source->Add(fn);
    Source* raw = source.get();
    tokens.emplace_back(source->Lifetime().Watch(), std::function<void()>([raw, fn] { raw->Remove(fn); }));
    EXPECT_FALSE(Subscription(source->Lifetime().Watch(), std::function<void()>()));
    EXPECT_EQ(Raise(source->changed, r), "sbf");
    Subscription moved = std::move(tokens[1]);
    EXPECT_FALSE(tokens[1]);
    tokens[1] = std::move(moved);
    // Assigning a token to itself must neither run its remover nor leave it empty.
    tokens[1] = std::move(tokens[1]);
    EXPECT_TRUE(tokens[1]);
    tokens[1].Reset();
    // The second Reset finds nothing left to do, so the remover has run exactly once.
    tokens[1].Reset();
    EXPECT_EQ(bigRuns, 1);
    EXPECT_EQ(Raise(source->changed, r), "sf");
    Subscription last = std::move(tokens[2]);
    // The target still holds the subscription of s and must end it before taking over the one of
    // f.
    tokens[0] = std::move(last);
    EXPECT_EQ(Raise(source->changed, r), "f") << "a token given another subscription removes its own";
    // Destroying the tokens ends what they still hold, here the subscription of f.
    tokens.clear();
    EXPECT_TRUE(source->changed.IsEmpty());
}

TEST(Subscription, OutlivingItsSourceDoesNothing) {
    Recorder r;
    auto source = std::make_unique<Source>();
    Subscription small = Subscribe(*source, &Source::Add, &Source::Remove, [&r](EventArgs&) { r.calls.push_back('s'); });
    std::array<Source*, 8> wide{};
    wide.fill(source.get());
    int runs = 0;
    // The remover holds plain pointers to the source. Run after the source is gone it would touch
    // freed memory, so the token has to consult its watch first; runs stays 0 if it does.
    Subscription big(source->Lifetime().Watch(), [wide, &runs] {
        ++runs;
        wide[0]->changed = Multicast<EventArgs>();
    });
    EXPECT_EQ(Raise(source->changed, r), "s");
    source.reset();
    small.Reset();
    // Moving a token whose source is gone must not run the remover either.
    Subscription moved = std::move(big);
    moved.Reset();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(moved);
}

}  // namespace
}  // namespace Tarnwell::Events
