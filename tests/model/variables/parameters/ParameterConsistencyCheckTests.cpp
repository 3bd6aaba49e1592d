/*
 * Checks the comparison of declared with applied parameters, both as the number from Compare and
 * as the message from Analyse in English and Russian. Each table row writes its two lists in a
 * short notation, which ConsistencyFixture turns into sorted lists of test parameters. The same
 * lists go to both functions, so number and message are checked against each other.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/variables/parameters/ParameterConsistencyCheck.h"
#include "model/variables/parameters/ParameterSortedList.h"
#include "model/variables/parameters/TestParameter.h"

namespace Tarnwell::Names::Parameters::Testing {
namespace {

namespace Check = ParameterConsistencyCheck;

struct CheckCase {
    const char* title;
    std::vector<const char*> declared, applied;
    // In the table 0 goes with no message, 1 with a name repeated on one side, 2 with a name
    // missing on one side and 3 with a differing target.
    int state;
    std::optional<std::string> english, russian;
};

// Parameters written as "name", "name@2" (its target is item 2, else item 1) or "name*"
// (implicit); the owner is "o" with target 1.
class ConsistencyFixture {
public:
    // Make takes its target pointers from this model, so the fixture has to outlive the parameters
    // made with it.
    TestModel m;
    INamed* Target(char digit) const {
        if (digit == '2') return m.z;
        return m.x;
    }
    std::shared_ptr<TestParameter> Make(const std::string& text) const {
        std::string name = text;
        bool implicit = false;
        INamed* target = Target('1');
        if (auto at = name.find('@'); at != std::string::npos) {
            // The digit is read before erase cuts off everything from the @ on. A star must
            // therefore stand before the @: x*@2 is implicit, but in x@2* the star would be lost.
            target = Target(name[at + 1]);
            name.erase(at);
        }
        if (!name.empty() && name.back() == '*') {
            implicit = true;
            name.pop_back();
        }
        return MakeParameter(name, target, implicit);
    }
    std::unique_ptr<ParameterSortedList> List(const std::vector<const char*>& texts) const {
        auto list = std::make_unique<ParameterSortedList>();
        for (auto t : texts) list->Add(Make(t));
        return list;
    }
};

TEST(ParameterConsistencyCheckTest, CompareAndAnalyseInBothCultures) {
    // Implicit parameters need no partner, and neither does the owner's name with the owner's
    // target: x* and o against o, y* and z* give 0. With o@2 the name is the owner's but the
    // target is not, which gives 3. The order within a row does not matter, as the lists sort by
    // name.
    const CheckCase cases[] = {
        {"empty", {}, {}, 0, std::nullopt, std::nullopt},
        {"implicit and owner only", {"x*", "o"}, {"o", "y*", "z*"}, 0, std::nullopt, std::nullopt},
        {"matching", {"x", "y"}, {"y", "x"}, 0, std::nullopt, std::nullopt},
        {"unapplied", {"x", "y"}, {"x"}, 2, "Parameter y is declared but that one is not applied",
         "Параметр y объявлен, но не применен"},
        {"undeclared", {"y"}, {"x", "y"}, 2, "Parameter x is applied but that one is not declared",
         "Параметр x применен, но не объявлен"},
        {"other target", {"x"}, {"x@2"}, 3, "Parameter x is ambiguous", "Параметр x неоднозначен"},
        {"declared twice", {"x", "x"}, {"x"}, 1, "Parameter x is declared more than once",
         "Параметр x объявлен более одного раза"},
        {"applied twice", {"x"}, {"x", "x"}, 1, "Parameter x is declared more than once",
         "Параметр x объявлен более одного раза"},
        {"owner's name, other target", {"x"}, {"o@2", "x"}, 3, "Parameter o is ambiguous", "Параметр o неоднозначен"},
        {"dotted", {"s.x"}, {}, 2, "Parameter s.x is declared but that one is not applied",
         "Параметр s.x объявлен, но не применен"},
    };
    ConsistencyFixture f;
    auto owner = f.Make("o");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.title);
        auto dp = f.List(k.declared), ap = f.List(k.applied);
        const auto &declared = *dp, &applied = *ap;
        EXPECT_EQ(Check::Compare(owner.get(), declared, applied), k.state);
        EXPECT_EQ(Check::Analyse(owner.get(), declared, applied, UiCulture::English), k.english);
        EXPECT_EQ(Check::Analyse(owner.get(), declared, applied, UiCulture::Russian), k.russian);
        EXPECT_EQ(Check::Analyse(owner.get(), declared, applied), k.english);  // English by default
    }
}

TEST(ParameterConsistencyCheckTest, IssueTextsNameTheParameterEverywhere) {
    auto p = MakeParameter("a.b");
    // Both places are filled, not just the first, and a missing name leaves an empty text between
    // the brackets below.
    EXPECT_EQ(Check::GetConsistencyIssue("{0} and {0}", p.get()), "a.b and a.b");
    EXPECT_EQ(Check::GetConsistencyIssue("[{0}]", MakeParameter("").get()), "[]");
}

}  // namespace
}  // namespace Tarnwell::Names::Parameters::Testing
