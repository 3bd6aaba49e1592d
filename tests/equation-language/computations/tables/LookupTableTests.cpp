/*
 * Builds lookup tables from small XML texts and checks the terms and texts made from them. A table
 * without a type becomes a plain table term, while a piecewise one is wrapped as a discrete step
 * over a table. The short text abbreviates long tables and otherwise equals the full one.
 */
#include <gtest/gtest.h>

#include <string>

#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/tables/LookupTables.h"
#include "equation-language/computations/terms/tables/TableFuncTerm.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "model/data/Table.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Terms;
namespace LT = Terms::LookupTables;

// Without a type the element is left out altogether, which gives the linear form.
std::shared_ptr<const Data::Table> Read(const std::string& points, const char* type = nullptr) {
    std::string xml = "<t>";
    if (type) xml += std::string("<type>") + type + "</type>";
    xml += "<data>" + points + "</data></t>";
    Xml::XmlReader r(xml);
    return Data::Table::ReadXml(r, "t");
}

std::string Points(int n) {
    std::string points;
    for (int i = 1; i <= n; ++i) points += "<p id=\"" + std::to_string(i) + "\">" + std::to_string(i) + "; 0.5</p>";
    return points;
}

TEST(LookupTableTest, LinearAndPiecewiseForms) {
    auto linear = Read("<p id=\"1\">2.5; -1</p><p id=\"2\">0; 1</p>");
    CompTermPtr term = LT::ToTerm(*linear);
    const auto& table = dynamic_cast<const TableTerm&>(*term);
    // The term has its points sorted by x, while the texts below keep the order of the data, with
    // 2.5 first.
    EXPECT_EQ(table.X(), (std::vector<double>{0, 2.5}));
    EXPECT_EQ(LT::ToTerm(*linear), term);  // kept
    EXPECT_EQ(LT::ToString(*linear), "table ((2.5, -1), (0, 1))");
    EXPECT_EQ(LT::ToShortString(*linear), LT::ToString(*linear));

    auto piecewise = Read("<p id=\"1\">0; 0</p><p id=\"2\">10; 5</p>", "Piecewise");
    const auto& discrete = dynamic_cast<const DiscreteTerm&>(*LT::ToTerm(*piecewise));
    const auto& step = dynamic_cast<const TableFuncTerm&>(*discrete.Operand());
    EXPECT_EQ(step.Code(), 0);
    EXPECT_NE(dynamic_cast<const TableTerm*>(step.Table().get()), nullptr);
    EXPECT_EQ(LT::ToString(*piecewise), "step (table ((0, 0), (10, 5)))");
    EXPECT_EQ(LT::ToShortString(*piecewise), "step (table ((0, 0), (10, 5)))");
}

TEST(LookupTableTest, EmptyTablesHaveNoTermAndNoText) {
    auto empty = Read("");
    // Empty data still reads as a table object; it is the term made from it that is null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(LT::ToTerm(*empty), nullptr);
    EXPECT_EQ(LT::ToString(*empty), "");
    EXPECT_EQ(LT::ToShortString(*empty), "");
}

TEST(LookupTableTest, TheShortTextKeepsSixtyThreePointsAndTheLast) {
    auto big = Read(Points(100));
    const std::string text = LT::ToShortString(*big);
    EXPECT_EQ(text.rfind("table ((1, 0.5), (2, 0.5), ", 0), 0u);
    // With 100 points the text shows 1 to 63, the dots and point 100, which makes 64 points in
    // all. A table of exactly 64 points is therefore written in full, as the last check shows.
    EXPECT_NE(text.find("(63, 0.5), ..., (100, 0.5))"), std::string::npos);
    EXPECT_EQ(text.find("(64, 0.5)"), std::string::npos);
    EXPECT_NE(LT::ToString(*big).find("(64, 0.5)"), std::string::npos);
    EXPECT_EQ(LT::ToShortString(*Read(Points(64))), LT::ToString(*Read(Points(64))));
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
