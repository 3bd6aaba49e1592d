// Random edits of a graph, checked after each against plain recursive definitions: the resolved
// flag, branch level and type of every unit against a naive resolver, the survival of every unit
// against reachability from the units with a counter, and the graph's counts and traces.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CompTesting.h"
#include "equation-language/computations/graph/CompBranch.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

// The default value doubles as the answer for an unresolved unit, and Check reads level and type
// only when resolved is true.
struct Naive {
    bool resolved = false;
    int level = 0;
    const CompType* type = nullptr;
};

// Resolution as a plain recursion: a unit is resolved when it is defined, its type is a value type,
// every input is resolved, and its level admits the highest input branch (or it starts its own).
class NaiveResolver {
public:
    Naive Of(CompUnit* u) {
        if (auto it = done_.find(u); it != done_.end()) return it->second;
        // The insert fails when u is already on the recursion stack. The units between the two
        // visits are then cached as unresolved, which holds for good because each of them reads,
        // directly or through others, a unit of the cycle.
        if (!busy_.insert(u).second) return Naive{};  // on a cycle
        Naive r = Compute(*u);
        busy_.erase(u);
        done_[u] = r;
        return r;
    }

private:
    // A variable has no level of its own to offer a branch, so as a root it counts as level 1, the
    // same as a constant.
    static int OwnLevel(CompLevel l) { return l == CompLevel::Variable ? 1 : static_cast<int>(l); }

    Naive Compute(CompUnit& u) {
        // This test has to come first, since the resolvent is dereferenced further down and a
        // blank unit has none to offer.
        if (!u.IsPostInitializable() || !u.IsDefined()) return {};
        std::vector<CompUnit*> inputs = u.Inputs().ToVector();
        int highest = 0;
        for (CompUnit* x : inputs) {
            Naive n = Of(x);
            if (!n.resolved) return {};
            highest = std::max(highest, n.level);
        }
        // The cast is unchecked, so every unit of the graph must have a TestExpr as its resolvent.
        // RandomExpr builds nothing else, its hidden expressions included.
        const auto& spec = static_cast<const TestExpr&>(*u.Resolvent()).GetSpec();
        const CompType* type = spec.Signal.Type.get();
        // A following signal takes its type by recursion, so a chain of followers ends at a unit
        // that states its own type.
        if (spec.SignalOfFirstInput) type = spec.Inputs.empty() ? Types::InstructionType::None().get() : Of(spec.Inputs.front()).type;
        if (CompType::IsInstruction(type)) return {};
        CompLevel l = u.Level();
        if (inputs.empty()) return {true, OwnLevel(l), type};
        // The unit joins its highest input's branch and takes that level, not its own: a constant
        // over level 2 gets 2, a variable over level 4 gets 4. A constant over level 4 matches
        // neither this nor the next case and stays unresolved.
        bool trace = (highest <= 2 && (l == CompLevel::Constant || l == CompLevel::Variable)) ||
                     (highest == 4 && l == CompLevel::Variable);
        if (trace) return {true, highest, type};
        // The unit starts a branch above its inputs: a parameter over level 1 gets 2, while a
        // parameter over level 2 is refused. An iterant may start one over any level, even over
        // another iterant's 4.
        bool branch = (highest == 1 && (l == CompLevel::Parameter || l == CompLevel::Iterant)) ||
                      (highest >= 2 && l == CompLevel::Iterant);
        if (branch) return {true, OwnLevel(l), type};
        return {};
    }

    std::map<CompUnit*, Naive> done_;
    std::set<CompUnit*> busy_;
};

// Everything a unit with a counter reaches through inputs, parents and children.
std::set<CompUnit*> NaiveSurvivors(const std::vector<CompUnit*>& units) {
    // A unit is pushed only when its insertion into alive succeeds, so each is visited once and
    // the walk ends on cycles.
    std::set<CompUnit*> alive;
    std::vector<CompUnit*> work;
    for (CompUnit* u : units)
        if (u->Counter() != 0 && alive.insert(u).second) work.push_back(u);
    while (!work.empty()) {
        CompUnit* u = work.back();
        work.pop_back();
        // Outputs are left out on purpose of the rule: being read keeps a unit alive, reading does
        // not. If b reads a and only a has a counter, b is not reached.
        std::vector<CompUnit*> next = u->Inputs().ToVector();
        for (CompUnit* c : u->Children()) next.push_back(c);
        if (u->Parent()) next.push_back(u->Parent());
        for (CompUnit* v : next)
            if (alive.insert(v).second) work.push_back(v);
    }
    return alive;
}

// Applies random edits to one system and compares it with the naive rules after each step. The
// seed fixes the whole run, because draws take the generator's output modulo a bound and use no
// library-dependent distribution.
class RandomEdits {
public:
    explicit RandomEdits(unsigned seed) : rng_(seed) {}

    void Run(int steps) {
        for (int k = 0; k < 12; ++k) NewUnit();
        for (int step = 0; step < steps; ++step) {
            if (Chance(8)) {
                // A bracket of 2 to 5 edits runs with collection suspended. It must be resumed
                // before Check, which accepts no garbage.
                t_.system->SuspendGC();
                int n = 2 + Pick(4);
                for (int k = 0; k < n; ++k) Edit();
                t_.system->ResumeGC();
            } else {
                Edit();
            }
            Check(step);
            // A failed ASSERT leaves only Check itself, so the loop has to look for the failure
            // and stop.
            if (::testing::Test::HasFailure()) return;
        }
    }

private:
    bool Chance(int percent) { return static_cast<int>(rng_() % 100) < percent; }
    // The bound must be positive, as the modulo is undefined for 0; callers test for an empty list
    // first.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::vector<CompUnit*> Live() {
        std::vector<CompUnit*> out;
        for (CompUnit* u : t_.system->Units()) out.push_back(u);
        return out;
    }
    // named_ is never pruned, so it also holds units that have been removed. IsCreated is asked of
    // those too and filters them out.
    std::vector<CompUnit*> LiveNamed() {
        std::vector<CompUnit*> out;
        for (CompUnit* u : named_)
            if (u->IsCreated()) out.push_back(u);
        return out;
    }

    // The list only grows, so a name is not used twice, even after its unit is gone.
    void NewUnit() { named_.push_back(&t_.Unit(Cat("v", std::to_string(named_.size())))); }

    CompExprPtr RandomExpr() {
        std::vector<CompUnit*> live = Live();
        TestExpr::Spec spec;
        int inputs = Pick(4);
        // Picks come from all live units without a check, so an expression may read a unit twice,
        // or read the very unit it is given to, which makes a cycle.
        for (int k = 0; k < inputs && !live.empty(); ++k) spec.Inputs.push_back(live[Pick(static_cast<int>(live.size()))]);
        if (Chance(6)) spec.Signal = CompSignal::Error();
        else if (Chance(15)) spec.Signal = CompSignal{CompType::Integer(), CompDimension::Undefined()};
        spec.SignalOfFirstInput = !spec.Inputs.empty() && Chance(25);
        if (Chance(25)) {
            TestExpr::Spec hidden;
            int n = Pick(3);
            for (int k = 0; k < n && !live.empty(); ++k) hidden.Inputs.push_back(live[Pick(static_cast<int>(live.size()))]);
            if (Chance(20)) hidden.Signal = CompSignal{CompType::Boolean(), CompDimension::Undefined()};
            spec.Hidden.push_back(std::make_shared<TestExpr>(hidden));
            spec.HiddenLevels.push_back(Chance(30) ? CompLevel::Iterant : CompLevel::Variable);
        }
        return std::make_shared<TestExpr>(spec);
    }

    // Out of 100 draws, 55 set or clear an expression, 15 try a level, 20 move a counter, 5 ask
    // for the initial companion and 5 ask for a removal check.
    void Edit() {
        std::vector<CompUnit*> named = LiveNamed();
        if (named.empty() || Chance(4)) {
            NewUnit();
            return;
        }
        CompUnit& u = *named[Pick(static_cast<int>(named.size()))];
        int what = Pick(100);
        if (what < 55) {
            u.SetRawExpr(Chance(12) ? nullptr : RandomExpr());
        } else if (what < 70) {
            // Levels change only on blank units; for a defined one the step passes without an
            // edit.
            if (!u.IsDefined()) {
                const CompLevel levels[] = {CompLevel::Constant, CompLevel::Parameter, CompLevel::Variable,
                                            CompLevel::Iterant};
                u.SetLevel(levels[Pick(4)]);
            }
        } else if (what < 90) {
            // The counter moves by one and stops at 0, the value at which only its neighbours can
            // keep the unit alive.
            u.SetCounter(std::max(0, u.Counter() + (Chance(50) ? 1 : -1)));
        } else if (what < 95) {
            if (u.IsDefined()) u.Initial();
        } else {
            u.CheckForRemoval();
        }
    }

    void Check(int step) {
        CompSystem& s = *t_.system;
        std::vector<CompUnit*> live = Live();
        // The resolver caches its answers, so it is good for one unchanged graph and is made anew
        // for each check.
        NaiveResolver naive;
        int resolved = 0, defined = 0;
        for (CompUnit* u : live) {
            Naive n = naive.Of(u);
            ASSERT_EQ(u->IsResolved(), n.resolved) << "step " << step << ": " << u->ToString();
            if (n.resolved) {
                ++resolved;
                ASSERT_EQ(u->Branch()->Level(), n.level) << "step " << step << ": " << u->ToString();
                ASSERT_EQ(u->Signal().Type.get(), n.type) << "step " << step << ": " << u->ToString();
            }
            if (u->IsDefined()) ++defined;
            ASSERT_TRUE(u->IsCreated());
        }
        ASSERT_EQ(s.ResolvedCount(), resolved) << "step " << step;
        ASSERT_EQ(s.DefinedCount(), defined) << "step " << step;
        ASSERT_EQ(s.TotalCount(), static_cast<int>(live.size())) << "step " << step;
        ASSERT_EQ(t_.Root().ResolvedCount(), resolved) << "step " << step;

        // Nothing garbage is left, and nothing alive lost a neighbour.
        std::set<CompUnit*> alive = NaiveSurvivors(live);
        // A listed unit missing from alive is garbage that was kept; a unit in alive that is not
        // listed was removed while still needed.
        ASSERT_EQ(alive, std::set<CompUnit*>(live.begin(), live.end())) << "step " << step;

        // Every branch lists its units exactly, each after its inputs of the branch.
        std::map<const CompBranch*, int> members;
        // Units are counted by the branch they point to. Each listed branch must match its count
        // and is then erased, so whatever remains belongs to a branch that no list holds.
        for (CompUnit* u : live)
            if (u->Branch()) ++members[u->Branch()];
        for (int level : {1, 2, 4}) {
            for (DomainBranch* b : t_.Root().Branches()[level].ToVector()) {
                std::vector<CompUnit*> trace = b->Trace().ToVector();
                ASSERT_EQ(static_cast<int>(trace.size()), members[b]) << "step " << step << ": " << b->ToString();
                std::set<CompUnit*> seen;
                for (CompUnit* u : trace) {
                    ASSERT_EQ(u->Branch(), b);
                    for (CompUnit* x : u->Inputs()) {
                        if (x->Branch() == b) {
                            ASSERT_TRUE(seen.count(x)) << "step " << step << ": " << u->ToString();
                        }
                    }
                    seen.insert(u);
                }
                members.erase(b);
            }
        }
        ASSERT_TRUE(members.empty()) << "step " << step << ": a unit holds a branch of no list";
    }

    std::mt19937 rng_;
    TestSystem t_;
    std::vector<CompUnit*> named_;
};

TEST(DifferentialTest, RandomEditsAgreeWithNaiveResolutionAndReachability) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(Cat("seed ", std::to_string(seed)));
        RandomEdits(seed).Run(2000);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
