/*
 * Checks the built-in units that a new system places in its root space: their names, levels,
 * default expressions and the guards against changing them. Lookups go through the root space's
 * unit map, and changes are tried directly on the units found there. The last test adds a
 * sub-domain whose units read the built-ins through partial copies, and follows the state of those
 * copies as the domain is switched on and off.
 */
#include <gtest/gtest.h>

#include "TermTesting.h"
#include "equation-language/computations/spaces/SimpleSpace.h"
#include "platform/InvalidOperationException.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/exceptions/CompException.h"
#include "equation-language/computations/graph/CompDomains.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/variables/InstanceTerm.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

TEST(BuiltInUnitTest, NamesComeFromTheRegistry) {
    EXPECT_EQ(CompUnitNames::StartTime(), "starttime");
    EXPECT_EQ(CompUnitNames::StopTime(), "stoptime");
    EXPECT_EQ(CompUnitNames::Time(), "time");
    EXPECT_EQ(CompUnitNames::DT(), "dt");
    EXPECT_EQ(CompUnitNames::DTMin(), "dtmin");
    EXPECT_EQ(CompUnitNames::DTMax(), "dtmax");
    EXPECT_EQ(CompUnitNames::RunCount(), "runCount");
}

TEST(BuiltInUnitTest, ANewSystemHasTheFiveGuardedUnits) {
    TermSystem t;
    struct Case {
        const char* name;
        CompLevel level;
        const char* term;
    };
    // Only time is an iterant; the others are constants, and their defaults give a run from 0 to
    // 10 in steps of 0.02, carried out once.
    const Case cases[] = {
        {"starttime", CompLevel::Constant, "result(0)"},
        {"stoptime", CompLevel::Constant, "result(10)"},
        {"time", CompLevel::Iterant, "result(iterant (time))"},
        {"dt", CompLevel::Constant, "result(0.02)"},
        {"runCount", CompLevel::Constant, "result(1)"},
    };
    CompUnitMap& units = t.RootSpace().Units();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompUnit* u = units.Item(c.name);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->Level(), c.level);
        EXPECT_EQ(u->RawExprField()->ToString(), c.term);
        EXPECT_TRUE(u->IsDefined());
        EXPECT_TRUE(u->IsResolved());
        EXPECT_EQ(u->Counter(), 1);
    }
    // A registered name does not imply a unit: dtmin has a name but no unit in a new system, and
    // the lookup answers with null. The table count below rules out any sixth unit.
    EXPECT_EQ(units.Item("dtmin"), nullptr);
    EXPECT_EQ(static_cast<Spaces::SimpleSpace&>(t.RootSpace()).Table().Count(), 5);
    EXPECT_TRUE(t.system->IsResolved());
}

TEST(BuiltInUnitTest, StopTimeTakesANewExpressionTimeDoesNot) {
    TermSystem t;
    CompUnit& stop = *t.RootSpace().Units().Item("stoptime");
    // A new value for the stop time is wrapped as a result term, like the default it replaces, and
    // the unit resolves again at once.
    stop.SetRawExpr(Exprs::TermExpr::Make(nullptr, Terms::DoubleTerm::Make(20.0)->ToResultTerm()));
    EXPECT_EQ(stop.RawExprField()->ToString(), "result(20)");
    EXPECT_TRUE(stop.IsResolved());

    CompUnit& time = *t.RootSpace().Units().Item("time");
    // Keeping the pointer lets the test show afterwards that the refused change left the same
    // expression object in place.
    CompExprPtr before = time.RawExprField();
    try {
        time.SetRawExpr(Exprs::TermExpr::Make(nullptr, Terms::DoubleTerm::Make(1.0)));
        // Reached only if nothing was thrown. The catch is written out because the message and the
        // unit carried by the exception are checked too.
        FAIL();
    } catch (const Exceptions::InvalidUnitException& e) {
        EXPECT_STREQ(e.what(), "An invalid operation with the built-in variable time has been found");
        EXPECT_EQ(&e.Unit(), &time);
    }
    EXPECT_EQ(time.RawExprField(), before);
    EXPECT_TRUE(time.IsResolved());
}

TEST(BuiltInUnitTest, CountersAndLevelsOfBuiltInsAreGuarded) {
    TermSystem t;
    for (const char* name : {"starttime", "stoptime", "time", "dt", "runCount"}) {
        SCOPED_TRACE(name);
        CompUnit& u = *t.RootSpace().Units().Item(name);
        EXPECT_THROW(u.SetCounter(2), Exceptions::InvalidUnitException);
        EXPECT_THROW(u.CheckForRemoval(), Exceptions::InvalidUnitException);
        EXPECT_EQ(u.Counter(), 1);
        // The level is noted first, since it differs between the built-ins and has to be unchanged
        // after the refused call.
        CompLevel level = u.Level();
        EXPECT_ANY_THROW(u.SetLevel(CompLevel::Parameter));
        EXPECT_EQ(u.Level(), level);
    }
    // No unit of this test reads runCount, so its survival shows that a collection spares a
    // built-in without readers.
    t.system->ForceGC();
    EXPECT_NE(t.RootSpace().Units().Item("runCount"), nullptr);
}

TEST(BuiltInUnitTest, InitializingTwiceIsRefused) {
    TermSystem t;
    // The fixture's system already has its built-ins, so this call is the second initialization.
    EXPECT_THROW(CompSystems::Initialize(*t.system), InvalidOperationException);
}

TEST(BuiltInUnitTest, ADomainSwitchesItsShareOfTheBuiltIns) {
    TermSystem t;
    // The system takes ownership of the domain, and the reference stays usable as long as the
    // system lives.
    CompDomain& sub = *t.system->AddDomain(std::make_unique<CompDomain>(*t.system, &t.system->RootDomain()));
    const char* names[] = {"time", "starttime", "stoptime", "dt", "runCount"};
    // A unit of the sub-model reads each built-in, through the built-in's partial copy.
    std::vector<CompUnit*> readers;
    // The readers have to be set before any state is looked at, because the states are fetched
    // through the partial copies that these reads go through.
    for (const char* name : names) {
        CompUnit& reader = *sub.RootSpace().Units().Resolve(std::string("read-") + name);
        reader.SetCounter(1);
        TermSystem::Set(reader, Terms::InstanceTerm::Make(*t.RootSpace().Units().Item(name)));
        readers.push_back(&reader);
    }
    auto states = [&] {
        std::vector<UnitPartState> out;
        for (const char* name : names) out.push_back(t.RootSpace().Units().Item(name)->Partials().PartOf(sub)->State);
        return out;
    };
    using S = UnitPartState;
    // Reading a built-in does not activate its copy; the copies wait for their domain.
    EXPECT_EQ(states(), std::vector<S>(5, S::Deactivated));
    CompDomains::Activate(sub);
    EXPECT_EQ(states(), std::vector<S>(5, S::Activated));
    for (std::size_t k = 0; k < readers.size(); ++k) {
        CompUnit& q = *t.RootSpace().Units().Item(names[k])->Partials()[sub];
        // The reader's input is the copy belonging to its domain and not the built-in itself,
        // which is only the parent of the copy.
        EXPECT_EQ(InputNames(*readers[k]), std::vector<std::string>{q.ToString()});
        EXPECT_TRUE(q.IsDefined());
        EXPECT_EQ(q.Parent(), t.RootSpace().Units().Item(names[k]));
    }
    CompDomains::Deactivate(sub);
    EXPECT_EQ(states(), std::vector<S>(5, S::Deactivated));
    EXPECT_TRUE(t.system->IsResolved());
    EXPECT_TRUE(t.system->IsDefined());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
