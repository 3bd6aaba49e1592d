#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EquationModel.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/names/FormatException.h"
#include "model/variables/equations/VariableException.h"
#include "support/ChildProcess.h"

namespace Tarnwell::Names::Variables {
namespace {

using Testing::EquationFixture;
using SubParameter = VariableEquation::SubParameter;

// Every event of an equation, by name, in order.
struct EventLog {
    explicit EventLog(VariableEquation& e) {
        static const char* names[] = {"TextAssigning",        "TextAssigned",         "TextChanging",
                                      "TextChanged",          "TextExceptionChanging", "TextExceptionChanged",
                                      "ActiveChanging",       "ActiveChanged",        "Recompiled"};
        for (std::size_t k = 0; k < VariableEquationEventCount; ++k)
            subs.push_back(e.Events().Subscribe(static_cast<VariableEquationEvent>(k),
                                                [this, k](VariableEquationEventArgs&) { lines.push_back(names[k]); }));
        for (std::size_t k = 0; k < VariableEquationRenameEventCount; ++k)
            subs.push_back(e.RenameEvents().Subscribe(
                static_cast<VariableEquationRenameEvent>(k), [this, k](VariableEquationRenameArgs& a) {
                    lines.push_back(std::string(k == 0 ? "ParameterRenaming " : "ParameterRenamed ") +
                                    NamePath::ToString(a.OldName) + ">" + NamePath::ToString(a.NewName));
                }));
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
    std::vector<Events::Subscription> subs;
};

using Lines = std::vector<std::string>;

// The names of the parameters, each with the length of its token chain.
std::string Parameters(const VariableEquation& e) {
    std::string text;
    for (const auto& p : e.Parameters().Items()) {
        auto* s = dynamic_cast<SubParameter*>(p.get());
        if (!text.empty()) text += ", ";
        text += NamePath::ToString(p->ParameterName()) + "x" + std::to_string(s ? s->TokenCount() : -1);
    }
    return text;
}

TEST(VariableEquationTest, CompileRaisesItsEventsInOrderOnSuccessAndFailure) {
    EquationFixture f;
    VariableEquation& e = f.Equation("d", "y");
    EventLog log(e);
    const Lines ok = {"TextAssigning", "TextChanging", "Recompiled", "TextChanged", "TextAssigned"};
    const Lines changes = {"TextAssigning",        "TextChanging", "TextExceptionChanging",
                           "TextExceptionChanged", "Recompiled",   "TextChanged",
                           "TextAssigned"};
    struct Case {
        std::string text;
        Lines events;
    } cases[] = {
        {"1 + 2", ok},
        {"1 + 2", {}},  // the same text again: nothing
        {"1 +", changes},
        {"1 -", changes},  // another error object
        {"3", changes},    // the error is cleared
        {"", ok},
    };
    for (const Case& c : cases) {
        e.SetText(c.text);
        EXPECT_EQ(log.Take(), c.events) << c.text;
        EXPECT_EQ(e.Text(), c.text);
    }
}

TEST(VariableEquationTest, UserTextNeverThrows) {
    EquationFixture f;
    VariableEquation& e = f.Equation("d", "y");
    enum Kind { Compiles, Syntax, Overflow, Format };
    struct Case {
        std::string text;
        Kind kind;
        std::string message;  // compared when not empty
    } cases[] = {
        {"a +", Syntax, "Incomplete expression (position: 3)"},
        {"(1 + 2", Syntax, ""},
        {"2147483648", Overflow, ""},
        {"2147483647", Compiles, ""},
        {"1 + 2else", Format, ""},
        {"\"a b\" + 1", Format, ""},  // a quoted word is no name path
        {"   ", Compiles, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_THROW(e.SetText(c.text));
        EXPECT_EQ(e.Text(), c.text);
        if (c.kind == Compiles) {
            EXPECT_EQ(e.TextException(), nullptr);
            continue;
        }
        EXPECT_EQ(e.Unit().RawExprField(), nullptr);
        EXPECT_TRUE(e.Tokens().empty());
        EXPECT_EQ(e.Parameters().Count(), 0);
        if (!c.message.empty()) {
            EXPECT_EQ(e.TextExceptionMessage(), c.message);
        }
        switch (c.kind) {
            case Syntax: {
                EXPECT_THROW(std::rethrow_exception(e.TextException()), VariableException);
                try {
                    std::rethrow_exception(e.TextException());
                } catch (const VariableException& x) {
                    EXPECT_EQ(e.TextExceptionMessage(), std::string(x.Error().what()) + " (position: " +
                                                            std::to_string(x.Location().Offset) + ")");
                }
                break;
            }
            case Overflow: EXPECT_THROW(std::rethrow_exception(e.TextException()), std::overflow_error); break;
            case Format: EXPECT_THROW(std::rethrow_exception(e.TextException()), FormatException); break;
            default: break;
        }
    }
    e.SetText("2147483647");
    EXPECT_NE(e.Unit().RawExprField(), nullptr);
}

TEST(VariableEquationTest, ANameUsedThreeTimesIsOneChainThatARenameRewritesAtOnce) {
    EquationFixture f;
    auto& x = f.Item("d", "x");
    f.Equation("d", "x").SetText("1");
    VariableEquation& e = f.Equation("d", "y");
    e.SetText("x +  x*(2 - x)");
    EXPECT_EQ(Parameters(e), "xx3");
    EventLog log(e);
    f.Rename(x, "speed");
    EXPECT_EQ(log.Take(), (Lines{"TextChanging", "TextChanged"}));
    EXPECT_EQ(e.Text(), "speed +  speed*(2 - speed)");
    EXPECT_EQ(Parameters(e), "speedx3");
    // The unit reads the renamed variable still.
    EXPECT_TRUE(e.Unit().IsResolved());
}

TEST(VariableEquationTest, RenameParameterRewritesOrMergesNames) {
    EquationFixture f;
    f.Item("d", "a");
    f.Item("d", "b");
    VariableEquation& e = f.Equation("d", "y");
    e.SetText("a + b*a");
    EventLog log(e);

    e.RenameParameter(NamePath::FromString("zz"), NamePath::FromString("a"));  // not used: nothing
    EXPECT_EQ(log.Take(), Lines{});

    e.RenameParameter(NamePath::FromString("a"), NamePath::FromString("c"));
    EXPECT_EQ(log.Take(), (Lines{"ParameterRenaming a>c", "TextChanging", "TextChanged", "Recompiled",
                                 "ParameterRenamed a>c"}));
    EXPECT_EQ(e.Text(), "c + b*c");
    EXPECT_EQ(Parameters(e), "bx1, cx2");

    e.RenameParameter(NamePath::FromString("c"), NamePath::FromString("b"));
    EXPECT_EQ(log.Take(), (Lines{"TextAssigning", "TextChanging", "TextChanged", "Recompiled", "TextAssigned"}));
    EXPECT_EQ(e.Text(), "b + b*b");
    EXPECT_EQ(Parameters(e), "bx3");
}

TEST(VariableEquationTest, AVariableTakingOverAMissingNameJoinsItsParameter) {
    EquationFixture f;
    auto& v = f.Item("d", "v");
    VariableEquation& e = f.Equation("d", "y");
    e.SetText("ghost + v");
    EXPECT_EQ(Parameters(e), "ghostx1, vx1");
    f.Rename(v, "ghost");
    EXPECT_EQ(e.Text(), "ghost + ghost");
    EXPECT_EQ(Parameters(e), "ghostx2");
    // The next rename rewrites both places.
    f.Rename(v, "w");
    EXPECT_EQ(e.Text(), "w + w");
}

TEST(VariableEquationTest, BuiltInNamesAddNoParameter) {
    EquationFixture f;
    f.Equation("d", "a").SetText("1");
    VariableEquation& e = f.Equation("d", "y");
    e.SetText("time + a * dt");
    EXPECT_EQ(Parameters(e), "ax1");
    EXPECT_TRUE(e.Unit().IsResolved());
}

TEST(VariableEquationTest, CompileWithATranslationShowsTheNewNames) {
    EquationFixture f;
    f.Item("d", "c");
    VariableEquation& e = f.Equation("d", "y");
    NamePathTranslation translation{{NamePath::FromString("a"), NamePath::FromString("c")}};
    e.Compile("a + b*a", translation);
    EXPECT_EQ(e.Text(), "c + b*c");
    EXPECT_EQ(Parameters(e), "bx1, cx2");
    e.Compile("a +", translation);
    EXPECT_EQ(e.Text(), "a +");
    EXPECT_NE(e.TextException(), nullptr);
}

TEST(VariableEquationTest, AStateRestoresTextAndActivity) {
    EquationFixture f;
    f.Item("d", "a");
    VariableEquation& e = f.Equation("d", "y");
    e.SetText("a * 2");
    auto state = e.CreateState();
    e.Deactivate();
    e.SetText("a +");
    EventLog log(e);
    state->Restore(e);
    EXPECT_TRUE(e.IsActive());
    EXPECT_EQ(e.Text(), "a * 2");
    EXPECT_EQ(e.TextException(), nullptr);
    log.Take();
    state->Restore(e);  // the same text: only a recompilation
    EXPECT_EQ(log.Take(), Lines{"Recompiled"});
}

// A term whose resolution fails the way no user text should reach the editor.
class FailingTerm final : public Lang::Computations::PrecompiledTerm {
public:
    using CompTermPtr = Lang::Computations::CompTermPtr;
    CompTermPtr GetInitial(Lang::Computations::CompUnit&) const override { throw std::runtime_error("broken"); }
    CompTermPtr GetResolvent(Lang::Computations::CompUnit&) const override { throw std::runtime_error("broken"); }
    std::string ToString() const override { return "broken"; }
    void Accept(Lang::Computations::CompTermVisitor&) const override {}
};

class FailingEquation final : public VariableEquation {
public:
    using VariableEquation::VariableEquation;

protected:
    CompTermPtr GetCompileTerm() const override {
        return GetRawTerm() ? std::make_shared<const FailingTerm>() : nullptr;
    }
};

// A long session of one edit and its undo, as the undo log replays it: the system holds no more
// units and spaces after a thousand rounds than after a few, also when every edit reads a name
// that no equation read before (its name unit, unread after the undo, is freed).
TEST(VariableEquationTest, EditAndUndoRoundsHoldNoMoreUnits) {
    const auto same = [](int) { return std::string("b + a * 2 + integ(b, 1)"); };
    const auto fresh = [](int k) { return "b + w" + std::to_string(k); };
    for (const auto& edit : {std::function<std::string(int)>(same), std::function<std::string(int)>(fresh)}) {
        SCOPED_TRACE(edit(7));
        EquationFixture f;
        f.Equation("d", "a").SetText("time");
        f.Equation("d", "b").SetText("a * 0.5");
        VariableEquation& c = f.Equation("d", "c");
        c.SetText("b + 1");
        auto& system = f.system->CompSystem();
        int k = 0;
        auto round = [&] {
            auto before = c.CreateState();
            c.SetText(edit(k++));
            EXPECT_EQ(c.TextExceptionMessage(), "");
            before->Restore(c);
        };
        for (int i = 0; i < 3; ++i) round();
        const std::size_t units = system.HeldUnitCount(), spaces = system.HeldSpaceCount();
        for (int i = 0; i < 1000; ++i) round();
        EXPECT_LE(system.HeldUnitCount(), units);
        EXPECT_LE(system.HeldSpaceCount(), spaces);
        EXPECT_EQ(c.Text(), "b + 1");
        EXPECT_EQ(c.TextExceptionMessage(), "");
        // A name read again after its unit went is found again, and follows a variable made for it.
        c.SetText("b + w5");
        EXPECT_EQ(Parameters(c), "bx1, w5x1");
        f.Equation("d", "w5").SetText("2");
        EXPECT_TRUE(c.Unit().IsResolved());
    }
}

// Diagrams read and cleared again and again, as opening files and New do in one session: once
// their variables are gone, their units and spaces go with the next collections; the system
// holds no more units, and no more spaces, after fifty rounds than after a few.
TEST(VariableEquationTest, ClearedDiagramsLeaveNoUnitsBehind) {
    EquationFixture f;
    auto& system = f.system->CompSystem();
    const std::size_t emptyUnits = system.HeldUnitCount();
    int k = 0;
    auto round = [&] {
        const std::string d = "d" + std::to_string(k++);
        f.Equation(d, "a").SetText("1");
        f.Equation(d, "b").SetText("a + 1");
        f.Equation(d, "c").SetText("b * 2 + integ(a, 0)");
        EXPECT_TRUE(f.equations.back()->Unit().IsResolved());
        f.equations.clear();
        f.project.Clear();
        for (auto& diagram : f.diagrams) diagram->Clear();
        f.items.clear();
        f.diagrams.clear();
        system.ForceGC();
    };
    for (int i = 0; i < 3; ++i) round();
    const std::size_t units = system.HeldUnitCount(), spaces = system.HeldSpaceCount();
    for (int i = 0; i < 50; ++i) round();
    EXPECT_LE(system.HeldUnitCount(), units);
    // Every variable's space goes, and so does a diagram's own space once its units have gone.
    EXPECT_LE(system.HeldSpaceCount(), spaces);
    // With the history gone too, nothing of the cleared model has to wait for a collection more.
    EXPECT_GT(system.TombstoneCount(), 0u);
    system.ReclaimAll();
    EXPECT_EQ(system.TombstoneCount(), 0u);
    EXPECT_EQ(system.HeldUnitCount(), emptyUnits);
    EXPECT_LE(system.HeldSpaceCount(), spaces);
}

// An equation whose variable leaves its diagram keeps its parameters, and with them the name
// units they watch, until it goes itself, however many collections run meanwhile.
TEST(VariableEquationTest, ANameUnitOutlivesTheParametersThatWatchIt) {
    EquationFixture f;
    f.Equation("d", "a").SetText("time");
    VariableEquation& y = f.Equation("d", "y");
    y.SetText("a + missing");
    VariableEquation& z = f.Equation("d", "z");
    f.DiagramOf("d").Remove(f.Item("d", "y"));
    for (int k = 0; k < 20; ++k) z.SetText("a + w" + std::to_string(k));
    EXPECT_EQ(Parameters(y), "ax1, missingx1");
    f.equations.clear();
}

// The exit code of body run in a child process that may use at most seconds of processor time;
// a signal (the limit's among them) is reported as 128 + its number.
int InChildWithin(rlim_t seconds, const std::function<int()>& body) {
    return ::Tarnwell::Testing::InChild(
        [seconds] {
            rlimit r{seconds, seconds};
            return setrlimit(RLIMIT_CPU, &r) == 0;
        },
        body);
}

// Equations that read names still to come, then the items of those names: each addition reaches
// only the reference that waits for its name, so that building a large model this way is linear.
// 30,000 of each took minutes when every waiting reference heard of every addition.
TEST(VariableEquationTest, ItemsAddedAfterTheirReadersAreTakenUpInLinearTime) {
    const int code = InChildWithin(60, [] {
        constexpr int Count = 30000;
        EquationFixture f;
        Testing::Diagram& d = f.DiagramOf("d");
        std::vector<VariableEquation*> readers;
        for (int i = 0; i < Count; ++i) {
            f.items.push_back(std::make_unique<Testing::LoggedItem>(&f.logger, "r" + std::to_string(i)));
            d.Add(*f.items.back());
            auto e = New<VariableEquation>(f.VariableOf(*f.items.back()));
            e->Activate();
            e->SetText("v" + std::to_string(i) + " + 1");
            readers.push_back(e.get());
            f.equations.push_back(std::move(e));
        }
        if (readers.back()->Unit().IsResolved()) return 1;
        for (int i = 0; i < Count; ++i) {
            f.items.push_back(std::make_unique<Testing::LoggedItem>(&f.logger, "v" + std::to_string(i)));
            d.Add(*f.items.back());
            auto e = New<VariableEquation>(f.VariableOf(*f.items.back()));
            e->Activate();
            e->SetText("1");
            f.equations.push_back(std::move(e));
        }
        for (VariableEquation* r : readers)
            if (!r->Unit().IsResolved()) return 2;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST(VariableEquationTest, AnErrorWhileTheUnitTakesTheExpressionBecomesTheTextException) {
    EquationFixture f;
    auto& e = f.Equation<FailingEquation>("d", "y");
    ASSERT_NO_THROW(e.SetText("1 + 2"));
    EXPECT_EQ(e.TextExceptionMessage(), "broken");
    EXPECT_EQ(e.Unit().RawExprField(), nullptr);
    EXPECT_EQ(e.Text(), "1 + 2");
}

TEST(VariableEquationTest, ARenameThroughTheNameSystemIsOneUndoStepForEveryEquation) {
    EquationFixture f;
    auto& x = f.Item("d", "x");
    f.Equation("d", "x").SetText("1");
    VariableEquation& e1 = f.Equation("d", "y");
    VariableEquation& e2 = f.Equation("d", "z");
    e1.SetText("x + 1");
    e2.SetText("2 * x - x");
    f.Rename(x, "r");
    EXPECT_EQ(e1.Text(), "r + 1");
    EXPECT_EQ(e2.Text(), "2 * r - r");
    EXPECT_TRUE(f.logger.CanUndo());
    f.logger.Undo();
    EXPECT_FALSE(f.logger.CanUndo());
    EXPECT_EQ(e1.Text(), "x + 1");
    EXPECT_EQ(e2.Text(), "2 * x - x");
    f.logger.Redo();
    EXPECT_EQ(e1.Text(), "r + 1");
    EXPECT_EQ(e2.Text(), "2 * r - r");
    EXPECT_TRUE(e2.Unit().IsResolved());
}

// What the compiler refuses is the equation's error in the compiler's own words, at the place
// of the term it names, and the unit gets no formula: the variable is not defined because of it.
TEST(VariableEquationTest, TheCompilersMessageIsTheTextError) {
    EquationFixture f;
    VariableEquation& e = f.Equation("d", "y");
    struct Case {
        std::string text;
        std::string message;
        std::int32_t line, column;
    } cases[] = {
        {"(300000, 500000, 200000)", "Unexpected list of terms", 1, 1},
        {"a + (1, 2)", "Unexpected list of terms", 1, 5},
        {"a +\n  (1, 2)", "Unexpected list of terms", 2, 3},
        {"[f(i) | 1 <- r]", "A variable bind is expected: 1 <- r", 1, 9},
        {"sin + 1", "The sin keyword is not supported", 1, 1},
        {"random(5)", "Expected a list of arguments: 5", 1, 8},
        {"smooth(x, 1, 2, 3)", "The smooth function must have 2 or 3 arguments: (x, 1, 2, 3)", 1, 7},
        {"a :+: b", "Yet not supported multiple operator Pipe", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        e.SetText(c.text);
        ASSERT_NE(e.TextException(), nullptr);
        EXPECT_EQ(e.Unit().RawExprField(), nullptr);
        try {
            std::rethrow_exception(e.TextException());
        } catch (const VariableException& x) {
            EXPECT_EQ(std::string(x.Error().what()), c.message);
            EXPECT_EQ(x.Location().Line, c.line);
            EXPECT_EQ(x.Location().Column, c.column);
        } catch (...) {
            ADD_FAILURE() << "not a located error";
        }
    }
}

}  // namespace
}  // namespace Tarnwell::Names::Variables
