// The language reference of the manual against what the parser and the compiler accept.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QTranslator>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/syntax/SyntacticNameCode.h"
#include "equation-language/syntax/SyntacticNameRegistry.h"
#include "equation-language/syntax/SyntacticParser.h"
#include "equation-language/syntax/SyntacticTerms.h"
#include "user-interface/equations/LexemeTable.h"
#include "user-interface/equations/ReferenceTable.h"

namespace Tarnwell::UI::Equations {
namespace {

namespace S = Lang::Syntaxis;
using S::Terms::SyntacticNameCode;
namespace Registry = S::Terms::SyntacticNameRegistry;

bool Compiles(const std::string& text) {
    try {
        S::SyntacticCompiler().CompileExpr(S::SyntacticParser::ParseExpression(S::SyntacticTokenEnumeration(text)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the text is the name itself or a call of it, not an operator such as "not".
bool IsNameOrCall(const std::string& text, const std::string& name) {
    try {
        S::SyntacticTermPtr term = S::SyntacticParser::ParseExpression(S::SyntacticTokenEnumeration(text));
        if (auto* call = dynamic_cast<const S::Terms::SyntacticFunctor*>(term.get())) term = call->Function;
        auto* n = dynamic_cast<const S::Terms::SyntacticName*>(term.get());
        return n && n->Name == name;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the compiler makes anything of the name, alone or called in any of the usual shapes.
bool HasMeaning(const std::string& name) {
    for (const char* args : {"", "()", "(1)", "(1, 2)", "(1, 2, 3)", "(1, 2, 3, 4)", "((0, 1), (1, 2))"})
        if (IsNameOrCall(name + args, name) && Compiles(name + args)) return true;
    return false;
}

// The constructs-list rows that show the name: their text is the name, or starts with it and a
// parenthesis.
std::vector<const LexemeRow*> FormsOf(const std::string& name) {
    std::vector<const LexemeRow*> forms;
    for (const LexemeRow& row : LexemeRows()) {
        const std::string text = row.Text;
        if (text == name || text.rfind(name + "(", 0) == 0) forms.push_back(&row);
    }
    return forms;
}

TEST(ReferenceTable, HoldsExactlyTheReservedNamesTheCompilerGivesAMeaning) {
    std::set<std::string> listed;
    for (const ReferenceRow& row : ReferenceRows()) EXPECT_TRUE(listed.insert(row.Name).second) << "twice: " << row.Name;
    std::set<std::string> reserved;
    for (std::int32_t code = 1; code < S::Terms::SyntacticNameCodeCount; ++code) {
        const std::string name(*Registry::ToName(static_cast<SyntacticNameCode>(code)));
        reserved.insert(name);
        EXPECT_EQ(listed.count(name) == 1, HasMeaning(name)) << name;
    }
    for (const std::string& name : listed) EXPECT_EQ(reserved.count(name), 1u) << "not reserved: " << name;
    EXPECT_EQ(listed.size(), 136u);
}

TEST(ReferenceTable, EveryExampleCompilesAndUsesItsName) {
    for (const ReferenceRow& row : ReferenceRows()) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(Compiles(row.Example)) << row.Example;
        EXPECT_NE(std::string(row.Example).find(row.Name), std::string::npos) << row.Example;
    }
}

// A name takes its forms from the constructs list, or brings its own where the list has none.
TEST(ReferenceTable, EveryNameHasItsFormsAndDescription) {
    for (const ReferenceRow& row : ReferenceRows()) {
        SCOPED_TRACE(row.Name);
        const auto forms = FormsOf(row.Name);
        EXPECT_NE(forms.empty(), row.Form == nullptr);
        EXPECT_EQ(row.Form == nullptr, row.Description == nullptr);
    }
}

TEST(ReferenceTable, TextsHaveRussianTranslations) {
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/reference_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    std::vector<const char*> texts;
    for (int g = 0; g <= static_cast<int>(ReferenceGroup::Resources); ++g) texts.push_back(ReferenceGroupTitle(static_cast<ReferenceGroup>(g)));
    for (int v = 0; v <= static_cast<int>(ReferenceValue::SamplingStats); ++v) texts.push_back(ReferenceValueText(static_cast<ReferenceValue>(v)));
    for (const ReferenceRow& row : ReferenceRows())
        if (row.Description) texts.push_back(row.Description);
    for (const char* text : texts) {
        ASSERT_NE(std::strlen(text), 0u);
        EXPECT_NE(QCoreApplication::translate("Reference", text), QString::fromUtf8(text)) << text;
    }
    QCoreApplication::removeTranslator(&russian);
}

}  // namespace
}  // namespace Tarnwell::UI::Equations
