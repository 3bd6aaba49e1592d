/*
 * Checks a prototype reference parameter list that mirrors a sync list until the prototype is
 * edited itself. The fixture fills the sync list, attaches the prototype and counts its modified
 * changes. The tests then take the pair through its states: following, cut off by a local edit,
 * and back to following by either a reset or a write-back. The last test pairs two single
 * parameters without lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/actions/ActionLogger.h"
#include "model/variables/parameters/LoggingReferenceParameterList.h"
#include "model/variables/parameters/ProtoReferenceParameterList.h"
#include "model/variables/parameters/TestParameter.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Parameters::Testing {
namespace {

// A sync list a, b, c and a prototype list mirroring it.
struct Mirrored : TestModel {
    std::shared_ptr<ReferenceParameterList> sync =
        std::make_shared<ReferenceParameterList>(std::make_shared<ReferenceParameterBuilder>());
    std::shared_ptr<ProtoReferenceParameterList> proto =
        std::make_shared<ProtoReferenceParameterList>(std::make_shared<ProtoReferenceParameterBuilder>());
    int modifiedChanges = 0;

    Mirrored() {
        sync->SetParameterEntry(s);
        for (auto n : {"a", "b", "c"}) sync->Add(Path(n));
        // The sync list already holds its three parameters here, so the prototype has to take over
        // existing content and not just later changes.
        proto->SetSyncParameters(sync);
        // Added after the mirroring is set up, so the setup is not counted. The handler captures
        // this, so a copied fixture would share proto but still count into the original.
        proto->AddModifiedChanged(EventHandler([this](EventArgs&) { ++modifiedChanges; }));
    }
    // The reference cast throws std::bad_cast when the prototype list holds an item of another
    // kind, so a wrong builder shows up here.
    std::shared_ptr<IReferenceParameter> Counterpart(int i) const {
        return dynamic_cast<ProtoReferenceParameter&>(*proto->Item(i)).SyncParameter();
    }
};

TEST(ProtoReferenceParameterListTest, MirrorsTheSyncListWhileUnmodified) {
    Mirrored m;
    EXPECT_EQ(m.proto->ToString(), "a, b, c");
    EXPECT_EQ(m.proto->ParameterEntry(), m.s);
    EXPECT_EQ(m.Counterpart(1), m.sync->Item(1));
    EXPECT_FALSE(m.proto->IsModified());

    // Step by step: removing index 1 gives a, c; inserting gives x, a, c; moving 0 to 2 gives a,
    // c, x; the rename gives z, c, x.
    m.sync->RemoveAt(1);
    m.sync->Insert(0, Path("x"));
    m.sync->Move(0, 2);
    dynamic_cast<ReferenceParameter&>(*m.sync->Item(0)).SetParameterName(Path("z"));
    EXPECT_EQ(m.proto->ToString(), "z, c, x");
    // x was inserted after the lists were joined and then moved, so pairs must be made for
    // additions and must survive moves.
    EXPECT_EQ(m.Counterpart(2), m.sync->Item(2));
    EXPECT_FALSE(m.proto->IsModified());
    EXPECT_EQ(m.modifiedChanges, 0);

    m.proto->ResetUnmodified();  // unmodified: nothing happens
    EXPECT_EQ(m.modifiedChanges, 0);
    EXPECT_EQ(m.Counterpart(0), m.sync->Item(0));
}

TEST(ProtoReferenceParameterListTest, ALocalEditModifiesOnceAndBlocksTheSyncList) {
    Mirrored m;
    // The edit goes through the item and not through the list, so the list has to notice changes
    // in what it holds.
    dynamic_cast<ReferenceParameter&>(*m.proto->Item(0)).SetParameterName(Path("x"));
    EXPECT_TRUE(m.proto->IsModified());
    m.proto->Move(0, 1);
    // Two edits were made, but the rename had already set the modified state, so the move raises
    // no second event.
    EXPECT_EQ(m.modifiedChanges, 1);

    // The sync list's change is made; the prototype refuses to follow it.
    EXPECT_THROW(m.sync->Add(Path("d")), InvalidOperationException);
    // The rename gave x, b, c and the move b, x, c; the d added to the sync list has not come
    // through.
    EXPECT_EQ(m.proto->ToString(), "b, x, c");

    m.proto->ResetUnmodified();
    // The reset takes over the sync list as it now stands. This includes d, which stayed there
    // although Add threw.
    EXPECT_EQ(m.proto->ToString(), "a, b, c, d");
    EXPECT_FALSE(m.proto->IsModified());
    // The second event is the return to the unmodified state.
    EXPECT_EQ(m.modifiedChanges, 2);
}

TEST(ProtoReferenceParameterListTest, SynchronizeWritesTheEditsBack) {
    Mirrored m;
    // Kept so that identity can be compared later: writing back must reorder the existing
    // parameters, not replace them by equal ones.
    auto a = m.sync->Item(0), c = m.sync->Item(2);
    m.proto->RemoveAt(1);
    m.proto->Add(Path("d"));
    m.proto->Move(0, 1);  // c, a, d
    m.proto->Synchronize();
    EXPECT_EQ(m.sync->ToString(), "c, a, d");
    EXPECT_EQ(m.sync->Item(0), c);
    EXPECT_EQ(m.sync->Item(1), a);
    EXPECT_EQ(m.Counterpart(2), m.sync->Item(2));
    // d is new to the sync list. The tree has no item of that name and the lists were not
    // activated, so there is no target.
    EXPECT_EQ(m.sync->Item(2)->ParameterTarget(), nullptr);
    EXPECT_TRUE(m.sync->Item(0)->Context().empty());
    EXPECT_FALSE(m.proto->IsModified());

    // Following again.
    m.sync->RemoveAt(0);
    // Removing c from c, a, d gives a, d. A prototype still marked as modified would have made
    // RemoveAt throw instead.
    EXPECT_EQ(m.proto->ToString(), "a, d");
}

TEST(ProtoReferenceParameterListTest, WritingBackIntoALoggedListAddsAtTheLocalIndex) {
    Mirrored m;
    Actions::ActionLogger log;
    auto sync = std::make_shared<LoggingReferenceParameterList>(std::make_shared<LoggingReferenceParameterBuilder>(&log));
    sync->SetParameterEntry(m.s);
    for (auto n : {"a", "b", "c"}) sync->Add(Path(n));
    // Replaces the list attached by the fixture; from here on the prototype mirrors the logged
    // list and not m.sync.
    m.proto->SetSyncParameters(sync);
    m.proto->RemoveAt(1);
    m.proto->Add(Path("d"));
    m.proto->Synchronize();
    // Removing b leaves a, c locally, so d was added at index 2 and must arrive at index 2 here as
    // well.
    EXPECT_EQ(sync->ToString(), "a, c, d");
    EXPECT_TRUE(dynamic_cast<LoggingReferenceParameter*>(sync->Item(2).get()));
    EXPECT_EQ(m.proto->ToString(), "a, c, d");
}

TEST(ProtoReferenceParameterTest, FollowsItsCounterpartAndNeedsOneForARename) {
    TestModel m;
    Actions::ActionLogger log;
    auto sync = std::static_pointer_cast<LoggingReferenceParameter>(
        LoggingReferenceParameterBuilder(&log).CreateParameter());
    auto proto = std::make_shared<ProtoReferenceParameter>();
    // The casts give the braced list one element type; two different pointer types would not
    // compile in this loop.
    for (ReferenceParameter* p : {static_cast<ReferenceParameter*>(sync.get()), static_cast<ReferenceParameter*>(proto.get())}) {
        p->SetParameterName(Path("x"));
        p->SetParameterEntry(m.s);
        p->SetActivated();
    }
    proto->SetSyncParameter(sync);
    // The counterpart's reference stops following; so does the prototype's.
    LoggingReferenceParameter::ParameterInactivateAction(sync).Undo();
    // Both parameters had resolved x when they were activated, so a reference that still followed
    // its item would now read y.
    m.x->Rename("y");
    EXPECT_EQ(NamePath::ToString(sync->ParameterName()), "x");
    EXPECT_EQ(NamePath::ToString(proto->ParameterName()), "x");
}

}  // namespace
}  // namespace Tarnwell::Names::Parameters::Testing
