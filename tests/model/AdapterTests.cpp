/*
 * Checks how an AdapterServer mirrors a tree of named items as adapters, and how an
 * AdapterNavigator follows that server. Each log-based test changes the items, then compares the
 * announcements, written as short strings in order of arrival, with an exact sequence. Tests of
 * activation attach the Listener before the server is activated; tests of later changes attach it
 * afterwards, so that the log holds just what the change caused. The navigator test logs from
 * overridden hooks instead of events, in much the same style.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestTree.h"
#include "model/names/AdapterServer.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Reads the name from the target at the moment of the call, so a line logged during a rename shows
// whether the new name is already in place. A null adapter gives "?".
std::string Of(const Adapter* a) { return a ? a->Target()->GetName().Text() : "?"; }
// Joins the names in the range's own order and does not sort them, so a test can tell the
// ascending C,D of a build from the descending D,C of a teardown. An empty range gives an empty
// string.
std::string Of(const AdapterRange& r) {
    std::string s;
    for (const Adapter* a : r) {
        if (!s.empty()) s += ',';
        s += Of(a);
    }
    return s;
}

// Records what a server announces; its subscriptions end with it.
struct Listener {
    std::vector<std::string> log;
    // Declared after the log and therefore destroyed before it, so the handlers are unsubscribed
    // while the log they write to still exists.
    std::vector<Tarnwell::Events::Subscription> subscriptions;

    // Takes the add and remove members of one event together, so that the subscription can later
    // undo itself. A must be spelled out at the call, because it cannot be deduced from a lambda
    // passed as a std::function. The handler keeps this, so the Listener has to stay at its
    // address while subscribed.
    template <class A>
    void On(void (AdapterServer::*add)(const Tarnwell::Events::Handler<A>&),
            void (AdapterServer::*remove)(const Tarnwell::Events::Handler<A>&), AdapterServer& s,
            std::function<std::string(A&)> text) {
        subscriptions.push_back(Tarnwell::Events::Subscribe<A, AdapterServer>(
            s, add, remove, [this, text](A& e) { log.push_back(text(e)); }));
    }

    // Each event gets a single handler here, so the order of the log is the order in which the
    // server raises its events and does not depend on the order of these lines.
    explicit Listener(AdapterServer& s) {
        using S = AdapterServer;
        On<EventArgs>(&S::AddEntryChanging, &S::RemoveEntryChanging, s, [](EventArgs&) { return "EntryChanging"; });
        On<EventArgs>(&S::AddEntryChanged, &S::RemoveEntryChanged, s, [](EventArgs&) { return "EntryChanged"; });
        On<AdapterReIndexArgs>(&S::AddAdapterReIndexed, &S::RemoveAdapterReIndexed, s, [](AdapterReIndexArgs& e) {
            return "ReIndexed " + Of(e.Adapter) + " " + std::to_string(e.OldIndex) + "->" + std::to_string(e.NewIndex);
        });
        On<AdapterRenameArgs>(&S::AddAdapterRenamed, &S::RemoveAdapterRenamed, s,
                              [](AdapterRenameArgs& e) { return "Renamed " + Of(e.Adapter); });
        On<AdapterEventArgs>(&S::AddAdapterInitiated, &S::RemoveAdapterInitiated, s,
                             [](AdapterEventArgs& e) { return "Initiated " + Of(e.Adapter); });
        On<AdapterEventArgs>(&S::AddAdapterReleased, &S::RemoveAdapterReleased, s,
                             [](AdapterEventArgs& e) { return "Released " + Of(e.Adapter); });
        On<AdapterEventArgs>(&S::AddAdapterActivated, &S::RemoveAdapterActivated, s,
                             [](AdapterEventArgs& e) { return "Activated " + Of(e.Adapter); });
        On<AdapterEventArgs>(&S::AddAdapterDeactivated, &S::RemoveAdapterDeactivated, s,
                             [](AdapterEventArgs& e) { return "Deactivated " + Of(e.Adapter); });
        On<AdapterRangeEventArgs>(&S::AddRangeInitiated, &S::RemoveRangeInitiated, s,
                                  [](AdapterRangeEventArgs& e) { return "RangeInitiated " + Of(e.Range); });
        On<AdapterRangeEventArgs>(&S::AddRangeReleased, &S::RemoveRangeReleased, s,
                                  [](AdapterRangeEventArgs& e) { return "RangeReleased " + Of(e.Range); });
        On<AdapterRangeEventArgs>(&S::AddRangeActivated, &S::RemoveRangeActivated, s,
                                  [](AdapterRangeEventArgs& e) { return "RangeActivated " + Of(e.Range); });
        On<AdapterRangeEventArgs>(&S::AddRangeDeactivated, &S::RemoveRangeDeactivated, s,
                                  [](AdapterRangeEventArgs& e) { return "RangeDeactivated " + Of(e.Range); });
    }
};

// Also checks the links while it walks: each child must report its position as Index and a as its
// Parent. These are EXPECT checks, so a broken link is reported and the text is still built to the
// end. The adapter must not be null.
std::string Children(const Adapter* a) {
    std::string s;
    for (int i = 0; i < a->Children().Count(); ++i) {
        const Adapter* c = a->Children().At(i);
        EXPECT_EQ(c->Index(), i);
        EXPECT_EQ(c->Parent(), a);
        if (!s.empty()) s += ',';
        s += Of(c);
    }
    return s;
}

TEST(AdapterServer, EmptyNameSpace) {
    Tree t;
    TestSpace* p = t.Space("P");
    AdapterServer server(p);
    Listener l(server);
    server.Activate();
    // Activating an active server must announce nothing, so the log below holds one set of entries
    // for two calls.
    server.Activate();
    EXPECT_THAT(l.log, ElementsAre("EntryChanging", "Initiated P", "Activated P", "EntryChanged"));
    // The lookup from item to adapter goes through the server and works just while the server is
    // active; after Deactivate the same call gives null.
    EXPECT_EQ(Adapter::ToAdapter(&server, p), server.RootAdapter());
    server.Deactivate();
    EXPECT_EQ(Adapter::ToAdapter(&server, p), nullptr);
}

TEST(AdapterServer, ActivationBuildsTheMirrorDepthFirst) {
    Tree t;
    TestSpace* p = t.Space("P");
    TestSpace* d = t.Space("D", p);
    // Y is added before X, and D before C, yet the announcements read X,Y and C,D: the sets order
    // their members by name and not by insertion.
    t.Item("Y", d);
    t.Item("X", d);
    t.Item("C", p);
    AdapterServer server(p);
    Listener l(server);
    server.Activate();
    // Initiation runs down from the root, P, then C,D, then X,Y; activation runs back up, so an
    // adapter is activated after everything below it. C has no children and therefore causes no
    // range of its own.
    EXPECT_THAT(l.log, ElementsAre("EntryChanging", "Initiated P", "RangeInitiated C,D", "RangeInitiated X,Y",
                                   "RangeActivated X,Y", "RangeActivated C,D", "Activated P", "EntryChanged"));
    EXPECT_EQ(Children(server.RootAdapter()), "C,D");
    l.log.clear();
    // The ranges now run backwards, Y,X instead of X,Y, and a range is deactivated and released
    // before the range above it is touched.
    server.Deactivate();
    // Each adapter lets go of its children before it announces its own deactivation.
    EXPECT_THAT(l.log, ElementsAre("EntryChanging", "RangeDeactivated Y,X", "RangeReleased Y,X", "RangeDeactivated D,C",
                                   "RangeReleased D,C", "Deactivated P", "Released P", "EntryChanged"));
}

TEST(AdapterServer, RenameThatResortsASet) {
    Tree t;
    TestSpace* p = t.Space("P");
    t.Item("B", p);
    t.Item("C", p);
    TestItem* d = t.Item("D", p);
    AdapterServer server(p);
    server.Activate();
    Listener l(server);
    // D stands at index 2 and sorts first as A, hence 2->0. The move is announced before the
    // rename, but its text already reads A, so the item bears its new name by then.
    d->Rename("A");
    EXPECT_THAT(l.log, ElementsAre("ReIndexed A 2->0", "Renamed A"));
    EXPECT_EQ(Children(server.RootAdapter()), "A,B,C");
    l.log.clear();
    // Z sorts after B and C, so the adapter goes from index 0 to the last one, 2.
    d->Rename("Z");
    EXPECT_THAT(l.log, ElementsAre("ReIndexed Z 0->2", "Renamed Z"));
    EXPECT_EQ(Children(server.RootAdapter()), "B,C,Z");
}

TEST(AdapterServer, AdditionsAndRemovalsInASet) {
    Tree t;
    TestSpace* p = t.Space("P");
    TestItem* b = t.Item("B", p);
    AdapterServer server(p);
    server.Activate();
    Listener l(server);
    TestItem* a = t.Item("A");
    TestItem* c = t.Item("C");
    // Passed as C,A but announced as one sorted range A,C. B was mirrored at activation and is not
    // announced again, although it ends up between the two.
    p->AddRange({c, a});
    EXPECT_THAT(l.log, ElementsAre("RangeInitiated A,C", "RangeActivated A,C"));
    EXPECT_EQ(Children(server.RootAdapter()), "A,B,C");
    l.log.clear();
    // One call gives one pair of range events, in descending order, and the names can still be
    // read from the adapters while they are being released.
    p->Set()->RemoveRange({a, b, c});
    EXPECT_THAT(l.log, ElementsAre("RangeDeactivated C,B,A", "RangeReleased C,B,A"));
    EXPECT_EQ(server.RootAdapter()->Children().Count(), 0);
    EXPECT_EQ(Adapter::ToAdapter(&server, a), nullptr);
    for (auto* i : {a, b, c}) i->SetParent(nullptr);
}

TEST(AdapterServer, ListsKeepTheirOrder) {
    Tree t;
    // The last argument gives P a list for its members instead of a set, which is why List() is
    // used below where the set test uses Set().
    TestSpace* p = t.Space("P", nullptr, true);
    t.Item("X", p);
    t.Item("Y", p);
    t.Item("Z", p);
    AdapterServer server(p);
    server.Activate();
    Listener l(server);
    // X,Y,Z becomes Y,Z,X. Y and Z shift down by one as well, but just the moved adapter is
    // announced; Children checks that the Index of the others has followed.
    p->List()->Move(0, 2);
    EXPECT_THAT(l.log, ElementsAre("ReIndexed X 0->2"));
    EXPECT_EQ(Children(server.RootAdapter()), "Y,Z,X");
    l.log.clear();
    TestItem* w = t.Item("W");
    w->SetParent(p);
    // A single insertion into a list uses the events for one adapter, not those for a range. The
    // later removal does the same.
    p->List()->Insert(1, w);
    EXPECT_THAT(l.log, ElementsAre("Initiated W", "Activated W"));
    EXPECT_EQ(Children(server.RootAdapter()), "Y,W,Z,X");
    l.log.clear();
    p->List()->Remove(w);
    EXPECT_THAT(l.log, ElementsAre("Deactivated W", "Released W"));
    EXPECT_EQ(Children(server.RootAdapter()), "Y,Z,X");
}

TEST(AdapterServer, ProbesAlreadyRefusedAreNotPassedOn) {
    Tree t;
    TestSpace* p = t.Space("P");
    TestItem* x = t.Item("X", p);
    t.Item("Y", p);
    AdapterServer server(p);
    server.Activate();
    int probes = 0;
    server.AddAdapterProbing(AdapterProbeHandler([&](AdapterProbeArgs& e) {
        ++probes;
        // Accepted can be assigned outright because refused probes do not arrive here. If the
        // rename to Y did get through, this line would turn the set's refusal back into true.
        e.Accepted = e.NewName.Text() != "Forbidden";
    }));
    x->Rename("Y");  // taken: the set refuses it first
    EXPECT_EQ(probes, 0);
    // No sibling holds this name, so the set lets the probe pass, and it is the handler above that
    // refuses it. X keeps its name.
    x->Rename("Forbidden");
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(x->GetName().Text(), "X");
    p->Rename("Forbidden");  // the root's own renames are probed too
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(p->GetName().Text(), "P");
}

// Turns the navigator's hooks into log lines. The range hooks also receive the parent, written
// before the colon, so D:X means the child X of D.
class Navigator : public AdapterNavigator {
public:
    std::vector<std::string> log;

protected:
    void ReIndex(Adapter* a, int o, int n) override {
        log.push_back("ReIndex " + Of(a) + " " + std::to_string(o) + "->" + std::to_string(n));
    }
    void Rename(Adapter* a, const Name&, const Name&) override { log.push_back("Rename " + Of(a)); }
    void Initiate(Adapter* a) override { log.push_back("Initiate " + Of(a)); }
    void InitiateRange(Adapter* p, const AdapterRange& r) override { log.push_back("InitiateRange " + Of(p) + ":" + Of(r)); }
    void Release(Adapter* a) override { log.push_back("Release " + Of(a)); }
    void ReleaseRange(Adapter* p, const AdapterRange& r) override { log.push_back("ReleaseRange " + Of(p) + ":" + Of(r)); }
    void Activate(Adapter* a) override { log.push_back("Activate " + Of(a)); }
    void ActivateRange(Adapter* p, const AdapterRange& r) override { log.push_back("ActivateRange " + Of(p) + ":" + Of(r)); }
    void Deactivate(Adapter* a) override { log.push_back("Deactivate " + Of(a)); }
    void DeactivateRange(Adapter* p, const AdapterRange& r) override {
        log.push_back("DeactivateRange " + Of(p) + ":" + Of(r));
    }
};

TEST(AdapterNavigator, BuildsItsViewFromTheFinishedMirror) {
    Tree t;
    TestSpace* p = t.Space("P");
    TestSpace* d = t.Space("D", p);
    t.Item("X", d);
    AdapterServer server(p);
    Navigator n;
    // Attaching to an inactive server calls no hook; the view is built once Activate has run.
    n.SetAdapterServer(&server);
    EXPECT_THAT(n.log, IsEmpty());
    server.Activate();
    EXPECT_THAT(n.log, ElementsAre("Initiate P", "InitiateRange P:D", "InitiateRange D:X", "ActivateRange D:X",
                                   "ActivateRange P:D", "Activate P"));
    n.log.clear();
    TestItem* y = t.Item("Y", d);
    // Y stands at index 1 behind X and sorts before it as A, hence 1->0. The position is reported
    // before the name, as in the server's own events.
    y->Rename("A");
    EXPECT_THAT(n.log, ElementsAre("InitiateRange D:Y", "ActivateRange D:Y", "ReIndex A 1->0", "Rename A"));
    n.log.clear();
    // Setting the same server again must neither tear the view down nor build it anew.
    n.SetAdapterServer(&server);
    EXPECT_THAT(n.log, IsEmpty());
    // Detaching takes the view down although the server stays active. Deactivation runs from the
    // root to the leaves and release from the leaves to the root, unlike the server's own
    // Deactivate, which finishes one range before it goes up. D's children now stand as A,X, so
    // X,A is again the descending order.
    n.SetAdapterServer(nullptr);
    EXPECT_THAT(n.log, ElementsAre("Deactivate P", "DeactivateRange P:D", "DeactivateRange D:X,A",
                                   "ReleaseRange D:X,A", "ReleaseRange P:D", "Release P"));
    n.log.clear();
    y->Rename("B");
    EXPECT_THAT(n.log, IsEmpty());
}

}  // namespace
