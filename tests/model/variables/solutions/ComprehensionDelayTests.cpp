// A variable read before a delay or smoothing whose input depends on a comprehension's index, in
// the same element: every such shape resolves, and its values are those of the same model
// written in a form that never had that fault.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "TextModel.h"

namespace Tarnwell::Solutions {
namespace {

namespace Q = ::Simulation::Quendel;
using Testing::MakeSpecs;
using Testing::TextModel;

struct Shape {
    const char* name;
    const char* model;
    // The same elements E1 and E2 with the delay first, outside the comprehension or in scalars.
    const char* reference;
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

const Shape Shapes[] = {
    {"smooth after a variable", "T = [y + smooth(time + i, 6) | i <- r]", "T = [smooth(time + i, 6) + y | i <- r]"},
    {"smooth3 after a variable", "T = [y + smooth3(time + i, 6) | i <- r]", "T = [smooth3(time + i, 6) + y | i <- r]"},
    {"smoothN after a variable", "T = [y + smoothN(time + i, 6, 4) | i <- r]",
     "T = [smoothN(time + i, 6, 4) + y | i <- r]"},
    {"product", "T = [y * smooth(time + i, 6) | i <- r]", "T = [smooth(time + i, 6) * y | i <- r]"},
    {"if around a smooth", "T = [if y > 2 then smooth(time + i, 6) else 0 | i <- r]",
     "S = [smooth(time + i, 6) | i <- r]\n T = [if y > 2 then S[i] else 0 | i <- r]"},
    {"if around a delay", "T = [if y > 2 then delay(time + i, 2) else y | i <- r]",
     "S = [delay(time + i, 2) | i <- r]\n T = [if y > 2 then S[i] else y | i <- r]"},
    {"delay", "T = [y + delay(time + i, 2) | i <- r]", "T = [delay(time + i, 2) + y | i <- r]"},
    {"delay3", "T = [y + delay3(time * i, 3) | i <- r]", "T = [delay3(time * i, 3) + y | i <- r]"},
    {"delay with an initial value", "T = [y - delay(x[i], 2, y) | i <- r]",
     "S = [delay(x[i], 2, y) | i <- r]\n T = [y - S[i] | i <- r]"},
    {"forecast over elements", "T = [forecast(x[i], 6, 2) | i <- r]",
     "T = [0 | i <- r]\n E1 = forecast(time * 1 + 1, 6, 2)\n E2 = forecast(time * 2 + 1, 6, 2)"},
    {"trend over elements", "T = [trend(x[i], 6, 0) | i <- r]",
     "T = [0 | i <- r]\n E1 = trend(time * 1 + 1, 6, 0)\n E2 = trend(time * 2 + 1, 6, 0)"},
};

const char* const Common = "r = 1 .. 2\n y = 3\n x = [time * i + 1 | i <- r]\n";

class ComprehensionDelay : public ::testing::TestWithParam<Shape> {};

TEST_P(ComprehensionDelay, ResolvesWithTheValuesOfTheFormWithTheDelayFirst) {
    const Shape& shape = GetParam();
    for (Q::Method method : {Q::Method::Euler, Q::Method::RungeKutta4}) {
        const Q::Specs specs = MakeSpecs(4, 0.5, method);
        TextModel model(specs);
        model.Load(std::string(Common) + shape.model + "\n E1 = T[1]\n E2 = T[2]\n");
        for (const char* name : {"y", "T", "E1", "E2"}) EXPECT_TRUE(model.IsResolved(name)) << name;
        TextModel reference(specs);
        // The reference's own E1 and E2 come after its T, so they replace the subscripts.
        reference.Load(std::string(Common) + "E1 = T[1]\n E2 = T[2]\n" + shape.reference + "\n");
        ASSERT_TRUE(reference.IsResolved("E1") && reference.IsResolved("E2"));
        ASSERT_TRUE(model.IsResolved("E1") && model.IsResolved("E2"));
        EXPECT_EQ(model.AtEveryPoint({"E1", "E2"}), reference.AtEveryPoint({"E1", "E2"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ComprehensionDelay, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& test) {
                             std::string name;
                             for (const char* c = test.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace Tarnwell::Solutions
