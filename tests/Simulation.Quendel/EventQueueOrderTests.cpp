#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Simulation.Quendel/EventQueue.h"
#include "TestRun.h"
#include "platform/Checked.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {

// The event heap's order written out plainly: two parallel arrays, sift up on insert, the last
// element sifted down from the root on removal. Events of equal key leave in the order these rules
// give, and models observe that order.
class ReferenceHeap {
public:
    struct Key {
        double Time;
        std::int32_t NegatedPriority;
    };

    bool Empty() const { return keys_.empty(); }
    const Key& FrontKey() const { return keys_[0]; }
    int FrontValue() const { return values_[0]; }

    void Push(Key key, int value) {
        keys_.push_back(key);
        values_.push_back(value);
        std::size_t i = keys_.size() - 1;
        while (i > 0) {
            std::size_t j = (i - 1) / 2;
            const Key kj = keys_[j];
            bool up = key.Time < kj.Time || !(key.Time == kj.Time || key.Time > kj.Time) ||
                      (key.Time == kj.Time && key.NegatedPriority < kj.NegatedPriority);
            if (!up) break;
            keys_[i] = kj;
            values_[i] = values_[j];
            i = j;
        }
        keys_[i] = key;
        values_[i] = value;
    }

    void Pop() {
        const Key k = keys_.back();
        const int v = values_.back();
        keys_.pop_back();
        values_.pop_back();
        const std::size_t n = keys_.size();
        if (n == 0) return;
        std::size_t i = 0;
        while (i < n / 2) {
            std::size_t l = 2 * i + 1, r = l + 1, c = l;
            if (r < n && (keys_[l].Time > keys_[r].Time ||
                          (keys_[l].Time == keys_[r].Time && keys_[l].NegatedPriority > keys_[r].NegatedPriority)))
                c = r;
            const Key kc = keys_[c];
            if (k.Time < kc.Time || (k.Time == kc.Time && k.NegatedPriority <= kc.NegatedPriority)) break;
            keys_[i] = kc;
            values_[i] = values_[c];
            i = c;
        }
        keys_[i] = k;
        values_[i] = v;
    }

private:
    std::vector<Key> keys_;
    std::vector<int> values_;
};

struct OrderCase {
    int Population;     // events pending at the start
    int Total;          // events fired in all
    int TimeSteps;      // distinct delays 0 .. TimeSteps-1 (1: every event at one time)
    int PrioritySteps;  // distinct priorities drawn from the table below
    bool EdgeTimes = false;  // delays drawn from EdgeDelays instead, starting from -0.0
    int Fanout = 1;          // events each dispatched event schedules, while the budget lasts
    bool Sliced = false;     // run up to each whole time in turn, with and without its current events
};

// Signed zeros compare equal and must tie; +inf times pile up behind every finite one and tie there.
constexpr double EdgeDelays[] = {-0.0, 0.0, 1.0, INFINITY};

constexpr std::int32_t Priorities[] = {0, 1, -1, INT32_MAX, INT32_MIN, 5};

// A small deterministic generator, so the reference and the queue see the same keys.
struct Draws {
    std::uint32_t state;
    std::uint32_t Next(std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

}  // namespace

// Each dispatched event schedules one or more (while the budget lasts); the queue must fire events
// in exactly the reference heap's order, ties included, also when it is run in slices.
TEST(EventQueue, FiresEqualAndMixedKeysInTheHeapsExactOrder) {
    const OrderCase cases[] = {
        {3, 3, 1, 1},          // the three-event tie
        {1000, 3000, 1, 1},    // every key equal
        {1000, 3000, 1, 6},    // one time, ties broken by priority only
        {257, 2000, 3, 2},     // few times, many ties
        {2000, 6000, 50, 6},   // mixed keys, deeper heap
        {16, 500, 4, 6},
        {1000, 4000, 4, 6, true},  // -0.0, +0.0, finite and +inf times
        {300, 1500, 2, 1, true},   // only signed zeros: all tied
        // Few pending, so that events scheduled at the current time often come out next.
        {1, 3000, 2, 1, false, 1},
        {2, 3000, 3, 2, false, 2},
        {3, 3000, 2, 6, false, 3},
        {5, 4000, 3, 1, false, 2},
        {2, 3000, 2, 2, true, 2},
        {2, 3000, 3, 2, false, 2, true},
        {4, 3000, 2, 6, false, 1, true},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "population " << c.Population << ", times " << c.TimeSteps
                                        << ", priorities " << c.PrioritySteps
                                        << (c.EdgeTimes ? ", edge times" : "") << ", fanout " << c.Fanout
                                        << (c.Sliced ? ", sliced" : ""));
        const double start = c.EdgeTimes ? -0.0 : 0.0;
        auto draw = [&c](Draws& d, double now, double& time, std::int32_t& priority) {
            const std::uint32_t step = d.Next(static_cast<std::uint32_t>(c.TimeSteps));
            time = now + (c.EdgeTimes ? EdgeDelays[step] : static_cast<double>(step));
            priority = Priorities[d.Next(static_cast<std::uint32_t>(c.PrioritySteps))];
        };
        using Draw = decltype(draw);

        std::vector<int> expected;
        {
            ReferenceHeap ref;
            Draws d{12345};
            int next = 0;
            for (; next < c.Population; ++next) {
                double t;
                std::int32_t pr;
                draw(d, start, t, pr);
                ref.Push({t, Tarnwell::Checked::WrapNeg(pr)}, next);
            }
            while (!ref.Empty()) {
                const double now = ref.FrontKey().Time;
                expected.push_back(ref.FrontValue());
                ref.Pop();
                for (int k = 0; k < c.Fanout && next < c.Total; ++k) {
                    double t;
                    std::int32_t pr;
                    draw(d, now, t, pr);
                    ref.Push({t, Tarnwell::Checked::WrapNeg(pr)}, next++);
                }
            }
        }

        std::vector<int> fired;
        InRun(MakeSpecs(0, 1e9, 1), [&](const SimRun& r) {
            Draws d{12345};
            int next = 0;
            struct Fire {
                std::vector<int>* fired;
                Draws* d;
                int* next;
                const OrderCase* c;
                Draw* drawKey;
                int id;
                void operator()(const Point& p) const {
                    fired->push_back(id);
                    for (int k = 0; k < c->Fanout && *next < c->Total; ++k) {
                        double t;
                        std::int32_t pr;
                        (*drawKey)(*d, p.Time, t, pr);
                        p.Run->EventQueue->Enqueue(t, pr, Fire{fired, d, next, c, drawKey, (*next)++});
                    }
                }
            };
            for (; next < c.Population;) {
                double t;
                std::int32_t pr;
                draw(d, start, t, pr);
                r.EventQueue->Enqueue(t, pr, Fire{&fired, &d, &next, &c, &draw, next++});
            }
            // Slices end at whole times, where events wait for the next slice when it is run
            // without its current events.
            for (int u = 0; c.Sliced && r.EventQueue->Count() > 0; ++u)
                r.EventQueue->Run(Point{&r, &r.Specs, static_cast<double>(u / 2), 0, 0, -1}, u % 2 == 1);
            r.EventQueue->Run(Point{&r, &r.Specs, INFINITY, 0, 0, -1}, true);
            EXPECT_EQ(r.EventQueue->Count(), 0);
        });
        EXPECT_EQ(fired, expected);
    }
}
