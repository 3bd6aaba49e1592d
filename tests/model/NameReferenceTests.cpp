/*
 * Checks references that find a name by its path, starting from a context space, and keep up with
 * the tree afterwards. When the target or a level on the way is renamed, the path changes and the
 * target stays; when it is removed, the reference waits for a name that fits the path again. A
 * recording subclass logs path and target changes, so the tests can compare what is announced and
 * in which order. Further tests cover many references waiting on one collection and items
 * renumbered on arrival. The last tests check captions that hold parts of a path and are rewritten
 * when the path changes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestTree.h"
#include "model/names/NamePathExpr.h"
#include "model/names/NameReference.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Testing;
using ::testing::ElementsAre;

namespace {

// Records what a reference announces.
class Watched : public NameReference {
public:
    using NameReference::NameReference;
    std::vector<std::string> log;

protected:
    void OnPathChanged(EventArgs& e) override {
        // Reads the path inside the hook, so the logged text is the new path and not the one it
        // replaces.
        log.push_back("path " + NamePath::ToString(Path()));
        NameReference::OnPathChanged(e);
    }
    void OnTargetChanged(EventArgs& e) override {
        // A lost target is logged as "none", which also keeps the null pointer from being
        // followed.
        log.push_back("target " + (Target() ? Target()->GetName().Text() : std::string("none")));
        NameReference::OnTargetChanged(e);
    }
    // These two only log and don't call the base, so their lines show just where in the sequence
    // the calls fall.
    void SimulateReactivation() override { log.push_back("simulate reactivation"); }
    void SimulateInactivation() override { log.push_back("simulate inactivation"); }
};

// P holds D and A, and D holds X. Most references start in D, so "X" is found there directly,
// while "A.X" has to be found through the parent P.
struct Project {
    Tree tree;
    TestSpace* p = tree.Space("P");
    TestSpace* d = tree.Space("D", p);
    TestSpace* a = tree.Space("A", p);
    TestItem* x = tree.Item("X", d);
};

TEST(NameReference, FollowsRenamesOfTheTarget) {
    Project m;
    Watched r(m.d);
    r.SetPath(NamePath::FromString("X"));
    EXPECT_EQ(r.Target(), m.x);
    // The target is announced before the path.
    EXPECT_THAT(r.log, ElementsAre("target X", "path X"));
    r.log.clear();
    // The object stays the same, so the rename is announced as a path change only, with no target
    // line.
    m.x->Rename("Y");
    EXPECT_THAT(r.log, ElementsAre("path Y"));
    EXPECT_EQ(r.Target(), m.x);
    r.log.clear();
    r.SetPath(NamePath::FromString("Y"));  // equal: nothing
    EXPECT_TRUE(r.log.empty());
}

TEST(NameReference, FollowsRenamesOfAnIntermediateLevel) {
    Project m;
    TestItem* ax = m.tree.Item("X", m.a);
    Watched r(m.d);
    r.SetPath(NamePath::FromString("A.X"));
    EXPECT_EQ(r.Target(), ax);
    r.log.clear();
    // The renamed space is only a step on the way to X. The path is rewritten from A.X to B.X, and
    // the target is not announced again.
    m.a->Rename("B");
    EXPECT_EQ(NamePath::ToString(r.Path()), "B.X");
    EXPECT_THAT(r.log, ElementsAre("path B.X"));
}

TEST(NameReference, LosesAndFindsItsTarget) {
    Project m;
    Watched r(m.d);
    r.SetPath(NamePath::FromString("X"));
    r.log.clear();
    m.d->Remove(m.x);
    EXPECT_EQ(r.Target(), nullptr);
    // A different object with the same name. Once its target is lost, the reference goes by the
    // name and takes whichever item brings it.
    TestItem* x2 = m.tree.Item("X");
    m.d->Add(x2);
    EXPECT_EQ(r.Target(), x2);
    m.d->Remove(x2);
    TestItem* w = m.tree.Item("W");
    TestItem* x3 = m.tree.Item("X");
    // The match is second in the range, so the reference has to look past W to find it.
    m.d->AddRange({w, x3});
    EXPECT_EQ(r.Target(), x3);
    EXPECT_THAT(r.log, ElementsAre("target none", "target X", "target none", "target X"));
}

TEST(NameReference, RenameThatSuppliesTheAwaitedName) {
    Project m;
    TestItem* w = m.tree.Item("W", m.d);
    Watched r(m.d);
    r.SetPath(NamePath::FromString("Z"));
    EXPECT_EQ(r.Target(), nullptr);
    r.log.clear();
    w->Rename("Z");
    EXPECT_EQ(r.Target(), w);
    // The target change is framed by the two simulate calls when a rename supplies the name. An
    // addition, as in the test above, does without them.
    EXPECT_THAT(r.log, ElementsAre("simulate reactivation", "target Z", "simulate inactivation"));
}

TEST(NameReference, MovingTheTargetAwayLosesIt) {
    Project m;
    Watched r(m.d);
    r.SetPath(NamePath::FromString("X"));
    // Moves X step by step through the sets and its parent. It keeps its name, but "X" looked up
    // from D does not lead into A, so the target is lost.
    m.d->Set()->Remove(m.x);
    m.x->SetParent(m.a);
    m.a->Set()->Add(m.x);
    EXPECT_EQ(r.Target(), nullptr);
}

TEST(NameReference, InactivationNests) {
    Project m;
    Watched r(m.d);
    r.SetPath(NamePath::FromString("X"));
    r.log.clear();
    // Two calls to Inactivate need two calls to Reactivate. The first Reactivate changes nothing
    // that can be seen from outside.
    r.Inactivate();
    r.Inactivate();
    r.Reactivate();
    EXPECT_FALSE(r.IsActive());
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.Target(), m.x);  // the last announced target is kept
    r.Reactivate();
    // The last Reactivate announces the target again, although it is the same object as before.
    EXPECT_THAT(r.log, ElementsAre("target X"));
    EXPECT_TRUE(r.IsActive());
}

TEST(NameReference, RootStandsForTheFirstName) {
    Project m;
    // The context is the root itself, so the first name of the path must match P and only the
    // second is looked up below it.
    Watched r(m.p);
    r.SetPath(NamePath::FromString("P.D"));
    EXPECT_EQ(r.Target(), m.d);
    // Renaming the root away keeps the chain; renaming it back into the first name restarts it.
    Watched q(m.p);
    q.SetPath(NamePath::FromString("Q.D"));
    EXPECT_EQ(q.Target(), nullptr);
    q.log.clear();
    // The rename makes the root fit the first name, and the rest of the path then resolves to D in
    // the same call.
    m.p->Rename("Q");
    EXPECT_EQ(q.Target(), m.d);
    EXPECT_THAT(q.log, ElementsAre("simulate reactivation", "target D", "simulate inactivation"));
}

TEST(NameReference, ReleasingThePathLetsGo) {
    Project m;
    Watched r(m.d);
    r.SetPath(NamePath::FromString("X"));
    r.SetPath(nullptr);
    EXPECT_EQ(r.Target(), nullptr);
    EXPECT_EQ(r.Path(), nullptr);
    r.log.clear();
    // With the path released, a rename of the former target must no longer reach the reference,
    // although its context stays D.
    m.x->Rename("Y");
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.GetLocation().NameSpace, m.d);
}

TEST(NameReference, ListSubnamesAreFollowedToo) {
    Tree t;
    TestSpace* p = t.Space("P", nullptr, true);
    TestSpace* d = t.Space("D", p);
    Watched r(d);
    r.SetPath(NamePath::FromString("E.X"));
    EXPECT_EQ(r.Target(), nullptr);
    // Adding E satisfies only the first level. The reference then waits inside E, and the target
    // appears when X is added there.
    TestSpace* e = t.Space("E", p);
    EXPECT_EQ(r.Target(), nullptr);
    TestItem* x = t.Item("X", e);
    EXPECT_EQ(r.Target(), x);
}

// Many references wait on one set or list, several of them for the same name: each addition,
// range or rename reaches the references of its name, in the order in which they began to wait,
// and each takes the first item of its name in a range. A reference that stops waiting, or goes,
// hears nothing more.
TEST(NameReference, ManyWaitersOnOneCollectionEachHearTheirOwnName) {
    // The same steps run over a set and over a list. They differ where several items arrive,
    // because only the set takes them as one range here.
    for (bool list : {false, true}) {
        SCOPED_TRACE(list ? "list" : "set");
        Tree t;
        TestSpace* p = t.Space("P", nullptr, list);
        TestSpace* d = t.Space("D", p, list);
        std::vector<std::string> order;
        // A reference that also tells the shared order in which targets arrive.
        class Ordered final : public Watched {
        public:
            Ordered(INameSpace* context, std::string tag, std::vector<std::string>& order)
                : Watched(context), tag_(std::move(tag)), order_(order) {}

        protected:
            // Writes to the list shared by all references before the base logs its own line, so
            // that arrivals can be compared across references.
            void OnTargetChanged(EventArgs& e) override {
                order_.push_back(tag_ + (Target() ? "=" + Target()->GetName().Text() : std::string("=none")));
                Watched::OnTargetChanged(e);
            }

        private:
            std::string tag_;
            std::vector<std::string>& order_;
        };
        std::vector<std::unique_ptr<Ordered>> refs;
        // Setting the path is what begins the wait, so the order of these calls is the order of
        // the waiters.
        auto wait = [&](const std::string& tag, const std::string& name) {
            refs.push_back(std::make_unique<Ordered>(d, tag, order));
            refs.back()->SetPath(NamePath::FromString(name));
            return refs.back().get();
        };
        // A thousand waiters for other names. Adding N500 must reach exactly one of them.
        for (int i = 0; i < 1000; ++i) wait("n" + std::to_string(i), "N" + std::to_string(i));
        Ordered* b1 = wait("b1", "B");
        Ordered* a = wait("a", "A");
        Ordered* b2 = wait("b2", "B");
        Ordered* c = wait("c", "C");
        wait("gone", "G");
        Ordered* moved = wait("moved", "H");
        // The last two entries are "gone" and "moved", so end() - 2 is "gone". Erasing shifts the
        // owning pointers and not the objects, so the raw pointer in moved stays valid.
        refs.erase(refs.end() - 2);                 // "gone" goes while it waits
        moved->SetPath(NamePath::FromString("A"));  // waits for A now, after a
        order.clear();
        TestItem* x = t.Item("X", d);
        EXPECT_TRUE(order.empty());
        t.Item("N500", d);
        EXPECT_THAT(order, ElementsAre("n500=N500"));
        order.clear();
        if (list) {
            t.Item("B", d);
            t.Item("A", d);
        } else {
            // The waiters in the order they began, each with the first item of its name.
            TestItem* bb = t.Item("B");
            TestItem* aa = t.Item("A");
            TestItem* g = t.Item("G");
            d->AddRange({bb, aa, g});
        }
        if (list) {
            // The list gets B and A one at a time, so both waiters for B are served before the
            // first waiter for A.
            EXPECT_THAT(order, ElementsAre("b1=B", "b2=B", "a=A", "moved=A"));
        } else {
            // The set gets one range and serves the waiters in the order in which they began,
            // across names: b1, a, b2, then moved, which joined the wait for A last. G brings no
            // line, since its only waiter is gone.
            EXPECT_THAT(order, ElementsAre("b1=B", "a=A", "b2=B", "moved=A"));
        }
        order.clear();
        c->log.clear();
        // X was added earlier with nobody waiting for it. Its new name is the one c waits for, and
        // none of the other references hears of the rename.
        x->Rename("C");
        EXPECT_THAT(order, ElementsAre("c=C"));
        EXPECT_THAT(c->log, ElementsAre("simulate reactivation", "target C", "simulate inactivation"));
        EXPECT_EQ(b1->Target(), b2->Target());
        EXPECT_EQ(a->Target(), moved->Target());
        // Found ones follow their target as ever.
        order.clear();
        d->Remove(x);
        EXPECT_THAT(order, ElementsAre("c=none"));
        t.Item("C", d);
        EXPECT_THAT(order, ElementsAre("c=none", "c=C"));
        refs.clear();
    }
}

// An item whose name is taken is renumbered as it is filed; a reference waiting for the new
// number takes it, alone or within a range, and one waiting for the taken name hears nothing.
TEST(NameReference, AWaiterTakesAnItemRenumberedOnArrival) {
    for (bool range : {false, true}) {
        SCOPED_TRACE(range ? "range" : "one by one");
        Tree t;
        TestSpace* d = t.Space("D", t.Space("P"));
        TestItem* first = t.Item("Stock", d);
        // All three start in D. The first finds its item at once, and the other two wait for
        // numbers that no item has yet.
        Watched forFirst(d), forSecond(d), forThird(d);
        forFirst.SetPath(NamePath::FromString("Stock"));
        forSecond.SetPath(NamePath::FromString("Stock_2"));
        forThird.SetPath(NamePath::FromString("Stock_3"));
        forFirst.log.clear();
        TestItem* second = t.Item("Stock");
        TestItem* third = t.Item("Stock");
        if (range) {
            d->AddRange({second, third});
        } else {
            d->Add(second);
            // After one arrival only "Stock 2" exists, so the third reference must still be
            // waiting.
            EXPECT_EQ(forThird.Target(), nullptr);
            d->Add(third);
        }
        EXPECT_EQ(second->GetName().Text(), "Stock 2");
        EXPECT_EQ(third->GetName().Text(), "Stock 3");
        EXPECT_EQ(forFirst.Target(), first);
        EXPECT_TRUE(forFirst.log.empty());
        EXPECT_EQ(forSecond.Target(), second);
        // This log was not cleared, so it starts with the path line from SetPath. No target line
        // comes between, because there was no target to lose.
        EXPECT_THAT(forThird.log, ElementsAre("path Stock_3", "target Stock 3"));
    }
}

TEST(NamePathExpr, CaptionsFollowRenames) {
    auto stock = NamePath::FromString("Stock");
    // An empty caption becomes the name itself in quotation marks.
    auto legend = NamePathExpr::Create(stock, "");
    EXPECT_EQ(legend->Substitute(NamePath::FromName(Name::FromText("Inventory"))), "\"Inventory\"");

    auto level = NamePathExpr::Create(stock, "Stock level");
    // The name found in the caption becomes an indexed part, and the rest stays as literal text.
    // Only the indexed part changes in Substitute.
    EXPECT_EQ(level->ToString(), "{index:0, text:Stock} + {text: level}");
    EXPECT_EQ(level->Substitute(NamePath::FromString("Inventory")), "Inventory level");

    auto plain = NamePathExpr::Create(stock, "Nothing here");
    EXPECT_EQ(plain->Substitute(NamePath::FromString("Inventory")), "Nothing here");

    auto both = NamePathExpr::Create(NamePath::FromString("Flows.Stock"), "Stock in Flows");
    // Indexes count from the end of the path: in Flows.Stock, Stock is 0 and Flows is 1. In
    // Model.Depot.Stock index 1 is Depot, which gives "Stock in Depot".
    EXPECT_EQ(both->ToString(), "{index:0, text:Stock} + {text: in } + {index:1, text:Flows}");
    EXPECT_EQ(both->Substitute(NamePath::FromString("Stock"), NamePath::FromString("Model.Depot.Stock")),
              "Stock in Depot");
    // A path of one name has nothing at index 1, so that part keeps its original text, Flows.
    EXPECT_EQ(both->Substitute(NamePath::FromString("Stock")), "Stock in Flows");

    auto quoted = NamePathExpr::Create(stock, "See \"Stock\" here");
    EXPECT_EQ(quoted->Substitute(NamePath::FromString("Inventory")), "See \"Inventory\" here");
    EXPECT_EQ(NamePathExpr::Create(nullptr, "Text")->Substitute(nullptr), "Text");
}

TEST(NamePathExpr, EmptyNamesAreNeverFound) {
    // An empty legend or name text would match at every position; the caption stays literal.
    auto empty = std::make_shared<const NamePath>(std::vector<Name>{Name::Empty()});
    auto e = NamePathExpr::Create(empty, "Some caption");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ToString(), "{text:Some caption}");
    auto mixed = std::make_shared<const NamePath>(std::vector<Name>{Name::Empty(), Name::FromText("Stock")});
    // The empty name is passed over, but it doesn't keep Stock, at index 0, from being found.
    EXPECT_EQ(NamePathExpr::Create(mixed, "Stock and more")->ToString(), "{index:0, text:Stock} + {text: and more}");
}

}  // namespace
