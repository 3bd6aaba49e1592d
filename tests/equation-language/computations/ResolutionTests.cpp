/*
 * Checks how units are resolved into branches, using small graphs with known answers. A unit
 * without inputs roots a branch of its level, and a unit with inputs joins its highest input's
 * branch, starts its own or stops. Further tests make and break cycles, clear expressions, change
 * types and read the trace of a branch, which must list units after their inputs. The later tests
 * reach the same graphs by different edits, since the outcome may depend only on the graph. The
 * last one compares thousands of random edits with a simple fixed-point model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CompTesting.h"
#include "equation-language/computations/graph/CompBranch.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

// Gives 0 for a unit without a branch, which cannot be mistaken for a level, as branches have
// level 1, 2 or 4.
int BranchLevel(const CompUnit& u) { return u.Branch() ? u.Branch()->Level() : 0; }

TEST(ResolutionTest, SourcesRootBranchesOfTheirLevel) {
    const struct {
        CompLevel level;
        int branch;
    } cases[] = {{CompLevel::Variable, 1}, {CompLevel::Constant, 1}, {CompLevel::Parameter, 2}, {CompLevel::Iterant, 4}};
    for (const auto& c : cases) {
        // Each case has its own system, so the first branch listed for the level can only be the
        // one u has rooted.
        TestSystem t;
        CompUnit& u = t.Unit("u");
        u.SetLevel(c.level);
        u.SetRawExpr(Reads({}));
        ASSERT_TRUE(u.IsBranched());
        EXPECT_EQ(BranchLevel(u), c.branch);
        EXPECT_EQ(&u.Branch()->Root(), &u);
        EXPECT_EQ(t.Root().Branches()[c.branch].First(), u.Branch());
        EXPECT_EQ(u.Branch()->ToString(), Cat(Cat("{root=u, level=", std::to_string(c.branch)), "}"));
        EXPECT_EQ(u.Signal().ToString(), "[Scalar (undefined)]");
    }
    TestSystem t;
    // Levels are 1, 2 and 4, so 3 names no list and is refused rather than rounded to a neighbour.
    EXPECT_THROW(t.Root().Branches()[3], std::invalid_argument);
}

TEST(ResolutionTest, UnitsJoinTheirHighestInputOrStop) {
    TestSystem t;
    CompUnit& constant = t.Unit("constant");
    CompUnit& parameter = t.Unit("parameter");
    CompUnit& time = t.Unit("time");
    constant.SetLevel(CompLevel::Constant);
    parameter.SetLevel(CompLevel::Parameter);
    time.SetLevel(CompLevel::Iterant);
    for (CompUnit* u : {&constant, &parameter, &time}) u->SetRawExpr(Reads({}));

    // The highest input decides together with the unit's own level. A variable of constant (1) and
    // time (4) joins time at 4, while a constant of time stops. A parameter may start a branch
    // over level 1 but not over level 2, and an iterant starts its own even over time.
    const struct {
        const char* name;
        CompLevel level;
        std::vector<CompUnit*> inputs;
        int branch;            // 0: unresolved
        CompUnit* joined;      // the root of the branch joined, or null for an own branch
    } cases[] = {
        {"variable of constant and time", CompLevel::Variable, {&constant, &time}, 4, &time},
        {"variable of constant", CompLevel::Variable, {&constant}, 1, &constant},
        {"constant of parameter", CompLevel::Constant, {&parameter}, 2, &parameter},
        {"constant of time", CompLevel::Constant, {&time}, 0, nullptr},
        {"parameter of constant", CompLevel::Parameter, {&constant}, 2, nullptr},
        {"parameter of parameter", CompLevel::Parameter, {&parameter}, 0, nullptr},
        {"iterant of time", CompLevel::Iterant, {&time, &constant}, 4, nullptr},
    };
    int k = 0;
    for (const auto& c : cases) {
        CompUnit& u = t.Unit(Cat("u", std::to_string(k++)));
        u.SetLevel(c.level);
        u.SetRawExpr(Reads(c.inputs));
        EXPECT_EQ(BranchLevel(u), c.branch) << c.name;
        if (c.branch == 0) {
            EXPECT_FALSE(u.IsResolved()) << c.name;
            EXPECT_EQ(u.Signal().ToString(), "[Stop (undefined)]") << c.name;
        } else if (c.joined) {
            EXPECT_TRUE(u.IsTraced()) << c.name;
            // Branches are compared by identity, as the level alone does not tell joining from
            // starting: the iterant of time also has level 4, but in a branch of its own.
            EXPECT_EQ(u.Branch(), c.joined->Branch()) << c.name;
        } else {
            EXPECT_TRUE(u.IsBranched()) << c.name;
        }
    }
}

TEST(ResolutionTest, ACycleStaysUnresolvedUntilItIsBroken) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& c = t.Unit("c");
    CompUnit& d = t.Unit("d");
    a.SetRawExpr(Reads({}));
    b.SetRawExpr(Reads({&a}));
    c.SetRawExpr(Reads({&b}));
    d.SetRawExpr(Reads({&c}));
    EXPECT_TRUE(t.system->IsResolved());
    // This closes the cycle a, c, b. Unit d is not on it, but it reads c and so loses its
    // resolution as well.
    a.SetRawExpr(Reads({&c}));
    for (CompUnit* u : {&a, &b, &c, &d}) EXPECT_FALSE(u->IsResolved()) << u->ToString();
    EXPECT_EQ(t.system->ResolvedCount(), 0);
    // Only a is edited here; b, c and d keep their expressions and must be taken up again through
    // what reads what.
    a.SetRawExpr(Reads({}));
    for (CompUnit* u : {&a, &b, &c, &d}) EXPECT_TRUE(u->IsResolved()) << u->ToString();
    // A unit reading itself is a cycle too.
    b.SetRawExpr(Reads({&b}));
    EXPECT_FALSE(b.IsResolved());
    EXPECT_FALSE(d.IsResolved());
    EXPECT_TRUE(a.IsResolved());
}

TEST(ResolutionTest, ClearingAnExpressionUntracesItsDependants) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& c = t.Unit("c");
    a.SetRawExpr(Reads({}));
    b.SetRawExpr(Reads({&a}));
    // c depends on a both directly and through b, so the clearing reaches it by two ways, and it
    // must still be untraced just once.
    c.SetRawExpr(Reads({&b, &a}));
    std::vector<std::string> events;
    auto untraced = t.system->Subscribe(CompModelEvent::UnitUntraced,
                                        [&](CompModelEventArgs& e) { events.push_back("untraced " + e.Unit->Name()); });
    auto unbranched = t.system->Subscribe(CompModelEvent::UnitUnbranched,
                                          [&](CompModelEventArgs& e) { events.push_back("unbranched " + e.Unit->Name()); });
    a.SetRawExpr(nullptr);
    // Sorting drops the order of the events, which this test leaves open; their number and kind
    // still count.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"unbranched a", "untraced b", "untraced c"}));
    EXPECT_EQ(t.system->ResolvedCount(), 0);
    EXPECT_EQ(t.Root().Branches()[1].Count(), 0);
    // b and c kept their expressions while unresolved, so defining the root again brings back all
    // three.
    a.SetRawExpr(Reads({}));
    EXPECT_EQ(t.system->ResolvedCount(), 3);
}

TEST(ResolutionTest, TheTraceListsEveryUnitAfterItsInputs) {
    TestSystem t;
    CompUnit& r = t.Unit("r");
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& c = t.Unit("c");
    CompUnit& d = t.Unit("d");
    CompUnit& other = t.Unit("other");
    CompUnit& iterant = t.Unit("iterant");
    other.SetLevel(CompLevel::Parameter);
    iterant.SetLevel(CompLevel::Iterant);
    // Inputs are given out of order so that ring order and dependency order differ.
    d.SetRawExpr(Reads({&c, &a, &r}));
    c.SetRawExpr(Reads({&b, &a}));
    b.SetRawExpr(Reads({&a, &r}));
    // The readers registered last are a for r, b for a, c for b and d for c. Following the newest
    // reader from r therefore gives r, a, b, c, d, although the expressions were set in the
    // opposite order.
    a.SetRawExpr(Reads({&r}));
    // Nothing could resolve until now, because each of the other four depends on r.
    r.SetRawExpr(Reads({}));
    other.SetRawExpr(Reads({}));
    // Its inputs lie in branches of level 1 and 2, so it roots one of level 4. That keeps it out
    // of r's trace, which has five units.
    iterant.SetRawExpr(Reads({&d, &other}));
    ASSERT_TRUE(t.system->IsResolved());
    EXPECT_TRUE(iterant.IsBranched());

    const UnitTrace& trace = r.Branch()->Trace();
    std::vector<CompUnit*> order = trace.ToVector();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order.front(), &r);
    // Positions are looked up with at, which throws if an input of the same branch is absent from
    // the trace.
    std::map<CompUnit*, std::size_t> at;
    for (std::size_t k = 0; k < order.size(); ++k) at[order[k]] = k;
    for (CompUnit* u : order) {
        for (CompUnit* x : u->Inputs()) {
            if (x->Branch() == r.Branch()) {
                EXPECT_LT(at.at(x), at.at(u)) << x->ToString() << " before " << u->ToString();
            }
        }
    }
    // Reading the trace a second time must give the same units in the same order.
    EXPECT_EQ(trace.ToVector(), order);
    EXPECT_EQ(trace.Count(), 5);
    // Depth first from the root over the output rings, newest slot first; visiting unit by unit
    // gives the same order.
    EXPECT_EQ(order, (std::vector<CompUnit*>{&r, &a, &b, &c, &d}));
    std::vector<CompUnit*> visited;
    trace.ForEach([&](CompUnit& u) { visited.push_back(&u); });
    EXPECT_EQ(visited, order);
    EXPECT_EQ(iterant.Branch()->Trace().ToVector(), std::vector<CompUnit*>{&iterant});
    // Enumerating leaves resolution as it was: a further edit resolves as before.
    r.SetRawExpr(Reads({}));
    EXPECT_TRUE(t.system->IsResolved());
    EXPECT_EQ(r.Branch()->Trace().ToVector(), order);
}

TEST(ResolutionTest, IllTypedUnitsStayUnresolvedUntilMended) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& c = t.Unit("c");
    a.SetRawExpr(Reads({}));
    // The level would allow b to join a's branch; the instruction type alone keeps it unresolved,
    // and c with it. The signal then reads Error, where a refused level reads Stop.
    b.SetRawExpr(Typed(Types::InstructionType::Error(), {&a}));
    c.SetRawExpr(Reads({&b}));
    EXPECT_TRUE(a.IsResolved());
    EXPECT_FALSE(b.IsResolved());
    EXPECT_FALSE(c.IsResolved());
    EXPECT_EQ(b.Signal().ToString(), "[Error (undefined)]");
    b.SetRawExpr(Reads({&a}));
    EXPECT_TRUE(c.IsResolved());
    a.SetRawExpr(Typed(Types::InstructionType::Error()));
    EXPECT_FALSE(a.IsResolved());
    EXPECT_FALSE(c.IsResolved());
}

TEST(ResolutionTest, SignalsFollowTheirInputs) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& c = t.Unit("c");
    // Builds an expression whose type is that of x, so a type set on a travels through b to c.
    auto follows = [](CompUnit* x) {
        TestExpr::Spec spec;
        spec.Inputs = {x};
        spec.SignalOfFirstInput = true;
        return std::make_shared<TestExpr>(spec);
    };
    a.SetRawExpr(Typed(CompType::Integer()));
    b.SetRawExpr(follows(&a));
    c.SetRawExpr(follows(&b));
    EXPECT_EQ(c.Signal().Type.get(), CompType::Integer().get());
    std::vector<std::string> changed;
    auto sub = t.system->Subscribe(CompModelEvent::UnitSignalChanged,
                                   [&](CompModelEventArgs& e) { changed.push_back(e.Unit->Name()); });
    a.SetRawExpr(Typed(CompType::Boolean()));
    EXPECT_EQ(c.Signal().Type.get(), CompType::Boolean().get());
    EXPECT_EQ(c.SyncedSignal(), c.Signal());
    // The order is checked here without sorting: a unit's signal may change only after that of the
    // input it follows.
    EXPECT_EQ(changed, (std::vector<std::string>{"a", "b", "c"}));
    changed.clear();
    // The expression is a new object but its type is the same, so no signal changes and no event
    // is raised.
    a.SetRawExpr(Typed(CompType::Boolean()));
    EXPECT_TRUE(changed.empty());
}

TEST(ResolutionTest, BranchesOrderByLevelThenAge) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& p = t.Unit("p");
    p.SetLevel(CompLevel::Parameter);
    for (CompUnit* u : {&a, &b, &p}) u->SetRawExpr(Reads({}));
    // a and b both have level 1, so age decides, and a was branched first. Between b and p the
    // level decides, 1 against 2.
    EXPECT_TRUE(CompBranch::Lower(a.Branch(), b.Branch()));
    EXPECT_TRUE(CompBranch::Lower(b.Branch(), p.Branch()));
    EXPECT_TRUE(CompBranch::Higher(p.Branch(), a.Branch()));
    EXPECT_THROW(CompBranch::Lower(a.Branch(), nullptr), std::invalid_argument);
    TestSystem other;
    CompUnit& x = other.Unit("x");
    x.SetRawExpr(Reads({}));
    EXPECT_THROW(CompBranch::Lower(a.Branch(), x.Branch()), std::invalid_argument);
    // y is in a subdomain. Its branch has the same level as a's, and age does not order branches
    // of different domains, so that comparison throws. Against p the levels differ, and the
    // comparison works across domains.
    CompUnit& y = *t.SubDomain().RootSpace().Units().Resolve("y");
    y.SetCounter(1);
    y.SetRawExpr(Reads({}));
    EXPECT_THROW(CompBranch::Lower(a.Branch(), y.Branch()), std::invalid_argument);
    EXPECT_TRUE(CompBranch::Lower(y.Branch(), p.Branch()));
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

// Resolution must not depend on the order of the edits that led to a graph.
TEST(ResolutionTest, AStoppedUnitTakesItsDependantsOut) {
    TestSystem t;
    CompUnit& x = t.Unit("x");
    CompUnit& time = t.Unit("time");
    CompUnit& c = t.Unit("c");
    CompUnit& y = t.Unit("y");
    time.SetLevel(CompLevel::Iterant);
    c.SetLevel(CompLevel::Constant);
    x.SetRawExpr(Reads({}));
    time.SetRawExpr(Reads({}));
    c.SetRawExpr(Reads({&x}));
    y.SetRawExpr(Reads({&c}));
    ASSERT_TRUE(y.IsResolved());
    // A constant cannot read level 4, so c stops. y was not edited and must still leave the branch
    // it shared with c and x.
    c.SetRawExpr(Reads({&time}));
    EXPECT_EQ(c.Signal().ToString(), "[Stop (undefined)]");
    EXPECT_FALSE(y.IsResolved());
    EXPECT_EQ(y.Branch(), nullptr);
    // Only x and time are left resolved.
    EXPECT_EQ(t.system->ResolvedCount(), 2);
}

TEST(ResolutionTest, AParameterReadingAnOlderParameterStops) {
    TestSystem t;
    CompUnit& p1 = t.Unit("p1");
    CompUnit& c = t.Unit("c");
    CompUnit& x = t.Unit("x");
    CompUnit& p2 = t.Unit("p2");
    p1.SetLevel(CompLevel::Parameter);
    p2.SetLevel(CompLevel::Parameter);
    p1.SetRawExpr(Reads({}));
    c.SetRawExpr(Reads({}));
    x.SetRawExpr(Reads({&c}));
    // x is in c's branch of level 1 at this point, so the parameter p2 may start its own branch at
    // 2.
    p2.SetRawExpr(Reads({&x}));
    ASSERT_TRUE(p2.IsBranched());
    // x now carries p1's branch, which is older than p2's own.
    x.SetRawExpr(Reads({&p1}));
    EXPECT_EQ(x.Branch(), p1.Branch());
    EXPECT_FALSE(p2.IsResolved());
    EXPECT_EQ(p2.Signal().ToString(), "[Stop (undefined)]");
    // The same graph built in one go agrees.
    p2.SetRawExpr(Reads({&x, &c}));
    EXPECT_FALSE(p2.IsResolved());
}

TEST(ResolutionTest, ASignalIsReadOnlyOnceItsInputHasOne) {
    TestSystem t;
    CompUnit& s = t.Unit("s");
    CompUnit& x = t.Unit("x");
    CompUnit& w = t.Unit("w");
    s.SetRawExpr(Typed(CompType::Integer()));
    x.SetRawExpr(Typed(CompType::Scalar(), {&s}));
    // w follows x and also reads s; its slot comes first in s's dependants.
    TestExpr::Spec spec;
    spec.Inputs = {&x, &s};
    spec.SignalOfFirstInput = true;
    w.SetRawExpr(std::make_shared<TestExpr>(spec));
    // The setup matters only if w precedes x among the readers of s: a walk in that order reaches
    // w before x has its signal back.
    ASSERT_EQ(s.Outputs().ToVector().front(), &w);
    ASSERT_TRUE(w.IsResolved());
    s.SetRawExpr(Typed(CompType::Boolean()));
    EXPECT_TRUE(w.IsResolved());
    // w follows x, which stays Scalar; the Boolean now on s must not show through, although w
    // reads s as well.
    EXPECT_EQ(w.Signal().Type.get(), CompType::Scalar().get());
}

// New units read by one unit queue up just before it, so the room between its neighbours runs out
// again and again; cycles through any of them are still found.
TEST(ResolutionTest, ManyNewInputsOfOneUnitKeepCyclesFound) {
    TestSystem t;
    CompUnit& source = t.Unit("source");
    CompUnit& sink = t.Unit("sink");
    CompUnit& after = t.Unit("after");
    source.SetRawExpr(Reads({}));
    // after reads sink while sink is still blank, so it has a place in the order before any of the
    // new inputs arrive.
    after.SetRawExpr(Reads({&sink}));
    std::vector<CompUnit*> inputs{&source};
    for (int k = 0; k < 200; ++k) {
        std::string name = "f";
        name += std::to_string(k);
        CompUnit& fresh = t.Unit(name);
        fresh.SetRawExpr(Reads({&source}));
        inputs.push_back(&fresh);
        // Each pass gives sink all earlier inputs and the new one, up to 201 with source.
        sink.SetRawExpr(Reads(inputs));
    }
    ASSERT_TRUE(after.IsResolved());
    // Index 0 is source, so 1 is the first new unit and 200 the last.
    for (std::size_t k : {std::size_t{1}, std::size_t{17}, std::size_t{100}, std::size_t{200}}) {
        CompUnit& f = *inputs[k];
        // The cycle runs from f to after, to sink and back to f. It is undone before the next
        // index, so each round tests a single cycle.
        f.SetRawExpr(Reads({&after}));
        EXPECT_FALSE(sink.IsResolved()) << k;
        EXPECT_FALSE(f.IsResolved()) << k;
        f.SetRawExpr(Reads({&source}));
        EXPECT_TRUE(after.IsResolved()) << k;
    }
}

// Whatever the order of the edits, a unit is resolved exactly when it is defined and everything it
// reads is resolved: units on a cycle, blank units and everything after them stay unresolved. The
// edits make and break cycles from either end, so that units move in the dependency order again
// and again.
TEST(ResolutionTest, RandomEditsResolveExactlyTheUnitsOutsideCycles) {
    // Dense graphs are mostly cyclic; sparse ones mostly ordered, with a cycle now and then.
    const struct {
        int units;
        int reads;  // each edit reads fewer units than this
    } shapes[] = {{24, 4}, {40, 3}};
    for (const auto& [n, maxReads] : shapes) {
        // Every shape and seed starts from an empty system, which makes 2 times 5 runs of 1500
        // edits.
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
            TestSystem t;
            std::mt19937 random(seed);
            // Gives 0 to bound - 1, so a bound of 4 allows at most 3 reads for each edit, and a
            // bound of 3 at most 2.
            auto below = [&](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
            std::vector<CompUnit*> units;
            for (int k = 0; k < n; ++k) {
                std::string name = "u";
                name += std::to_string(k);
                units.push_back(&t.Unit(name));
            }
            // These two lists are the model of the graph, indexed like units, and must be updated
            // with every edit made to the real one.
            std::vector<std::vector<int>> reads(n);
            std::vector<bool> defined(n, false);
            for (int step = 0; step < 1500; ++step) {
                const int k = below(n);
                reads[k].clear();
                // One edit in about twelve blanks the unit; it then reads nothing.
                defined[k] = below(12) != 0;
                std::vector<CompUnit*> inputs;
                for (int m = below(maxReads); m > 0 && defined[k]; --m) {
                    const int x = below(n);
                    // A repeated pick is skipped, so the unit may read fewer inputs than drawn.
                    // Picking k itself is allowed and gives the shortest cycle.
                    if (std::find(reads[k].begin(), reads[k].end(), x) != reads[k].end()) continue;
                    reads[k].push_back(x);
                    inputs.push_back(units[static_cast<std::size_t>(x)]);
                }
                units[static_cast<std::size_t>(k)]->SetRawExpr(defined[k] ? Reads(inputs) : nullptr);

                // The expected answer grows from nothing: a unit is added once all it reads are
                // in. Two units that read each other wait for one another and are never added. A
                // defined unit without inputs enters in the first pass, since all_of is true for
                // an empty list.
                std::vector<bool> resolved(n, false);
                // Each pass but the last adds a unit, so the loop ends after at most n + 1 passes.
                for (bool changed = true; changed;) {
                    changed = false;
                    for (int j = 0; j < n; ++j) {
                        if (resolved[j] || !defined[j]) continue;
                        if (std::all_of(reads[j].begin(), reads[j].end(), [&](int x) { return resolved[x]; }))
                            changed = resolved[j] = true;
                    }
                }
                // No unit is given a level and all expressions come from Reads, so only blanks and
                // cycles can leave a unit unresolved, and the model needs neither levels nor
                // types.
                for (int j = 0; j < n; ++j)
                    ASSERT_EQ(units[static_cast<std::size_t>(j)]->IsResolved(), resolved[j])
                        << n << " units, seed " << seed << ", step " << step << ", unit u" << j;
            }
        }
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
