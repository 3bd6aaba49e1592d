// An array where the language expects a number: operators take numbers, and so do the arguments
// of integrals, delays and smoothings. The variable stays unresolved, and its equation says which
// operand is the array and how the comprehension does the same element by element.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "TextModel.h"

namespace Tarnwell::Solutions {
namespace {

namespace Q = ::Simulation::Quendel;
using Testing::MakeSpecs;
using Testing::TextModel;

// One row of the table: equations to load, the variable to ask about and the exact sentence
// expected. Rows that leave out the last field get true for it.
struct Misuse {
    // Also becomes the test's name, with each character other than a letter or digit turned into
    // an underscore, so two rows must still differ after that.
    const char* name;
    // Loaded straight after Arrays, so it can read a, r and n0 without defining them.
    const char* model;
    // The variable asked and its explanation; empty when it has none.
    const char* variable;
    // Compared as a whole, so wording, spacing and the range in the example all matter.
    const char* text;
    // Whether the example, typed in, resolves: it may read what is unresolved for other reasons.
    bool exampleResolves = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const Misuse& m, std::ostream* os) { *os << m.name; }

// Gives a = 10, 20, 30, r = 0.5, 1, 1.5 and n0 = 100, 100, 100. All three run over 1 .. 3, which
// is why that range ends most of the expected examples. The last line break separates these
// equations from the row's own.
const char* const Arrays = "a = [10 * i | i <- 1 .. 3]\n r = [i / 2 | i <- 1 .. 3]\n n0 = [100 | i <- 1 .. 3]\n";

// The wording depends on how many array operands stand where numbers belong. One, as in a * 2,
// gives "is an array where a number is expected"; the same array twice, as in a + a, gives "is an
// array: combine arrays"; two different ones, as in a - r, give "are arrays". An array taken whole
// by sum does not count, so sum(a) * a has the first wording. The range in the example follows the
// array's definition: c, defined over i <- k, is shown with i <- k.
const Misuse Misuses[] = {
    {"sum of arrays", "b = a + a", "b",
     "a is an array: combine arrays element by element, as in [a[i] + a[i] | i <- 1 .. 3]"},
    {"array times a number", "b = a * 2", "b",
     "a is an array where a number is expected: work element by element, as in [a[i] * 2 | i <- 1 .. 3]"},
    {"negated array", "b = -a", "b",
     "a is an array where a number is expected: work element by element, as in [-a[i] | i <- 1 .. 3]"},
    {"function of an array", "b = sqrt(a)", "b",
     "a is an array where a number is expected: work element by element, as in [sqrt(a[i]) | i <- 1 .. 3]"},
    {"two arrays", "b = a - r", "b",
     "a and r are arrays: combine arrays element by element, as in [a[i] - r[i] | i <- 1 .. 3]"},
    {"array compared", "b = if a > 10 then 1 else 0", "b",
     "a is an array where a number is expected: work element by element, as in [if a[i] > 10 then 1 else 0 | i <- 1 .. 3]"},
    {"array as a condition", "b = if a then 1 else 0", "b",
     "a is an array where a number is expected: work element by element, as in [if a[i] then 1 else 0 | i <- 1 .. "
     "3]"},
    {"array inside an operand", "b = 1 + (2 - a) * 3", "b",
     "a is an array where a number is expected: work element by element, as in [1 + (2 - a[i]) * 3 | i <- 1 .. 3]"},
    {"arrayed rate and initial value", "S = integ(r, n0)", "S",
     "r and n0 are arrays: combine arrays element by element, as in [integ(r[i], n0[i]) | i <- 1 .. 3]"},
    {"arrayed rate", "S = integ(r, 0)", "S",
     "r is an array where a number is expected: work element by element, as in [integ(r[i], 0) | i <- 1 .. 3]"},
    {"arrayed initial value", "S = integ(1, n0)", "S",
     "n0 is an array where a number is expected: work element by element, as in [integ(1, n0[i]) | i <- 1 .. 3]"},
    {"arrayed sum as the initial value", "S = integ(1, n0 + a)", "S",
     "n0 and a are arrays: combine arrays element by element, as in [integ(1, n0[i] + a[i]) | i <- 1 .. 3]"},
    {"smoothed array", "s = smooth(a, 2)", "s",
     "a is an array where a number is expected: work element by element, as in [smooth(a[i], 2) | i <- 1 .. 3]"},
    {"third-order delay of an array", "s = delay3(a, 2)", "s",
     "a is an array where a number is expected: work element by element, as in [delay3(a[i], 2) | i <- 1 .. 3]"},
    {"delay by an array", "s = delay(1, r, 0)", "s",
     "r is an array where a number is expected: work element by element, as in [delay(1, r[i], 0) | i <- 1 .. 3]"},
    {"array over a named range", "k = 1 .. 4\n c = [i * i | i <- k]\n b = 1 / c", "b",
     "c is an array where a number is expected: work element by element, as in [1 / c[i] | i <- k]"},
    {"array of two dimensions", "m = [i * j | i <- 1 .. 2, j <- 1 .. 3]\n b = m + 1", "b",
     "m is an array where a number is expected: work element by element, as in [m[i, j] + 1 | i <- 1 .. 2, j <- 1 "
     ".. 3]"},
    {"array inside a comprehension", "b = [a + i | i <- 1 .. 3]", "b",
     "a is an array where a number is expected: work element by element, as in [a[i] + i | i <- 1 .. 3]"},
    {"greatest of an array and a number", "b = max(a, 1)", "b",
     "a is an array where a number is expected: work element by element, as in [max(a[i], 1) | i <- 1 .. 3]"},
    // The comprehension goes inside the sum, which takes the whole array.
    {"sum over an operation on an array", "b = 2 * sum(a + 1)", "b",
     "a is an array where a number is expected: work element by element, as in [a[i] + 1 | i <- 1 .. 3]"},
    {"every place of the array", "b = a * a + a", "b",
     "a is an array: combine arrays element by element, as in [a[i] * a[i] + a[i] | i <- 1 .. 3]"},
    {"array beside its sum", "b = sum(a) * a", "b",
     "a is an array where a number is expected: work element by element, as in [sum(a) * a[i] | i <- 1 .. 3]"},
    {"equation of two lines", "b = a\r  * 2", "b",
     "a is an array where a number is expected: work element by element, as in [a[i]   * 2 | i <- 1 .. 3]"},
    // Built-ins that the language writes with operators and smoothings are shown as written.
    {"forecast of an array", "f = forecast(a, 6, 2)", "f",
     "a is an array where a number is expected: work element by element, as in [forecast(a[i], 6, 2) | i <- 1 .. 3]"},
    {"trend of an array", "f = trend(a, 6, 0)", "f",
     "a is an array where a number is expected: work element by element, as in [trend(a[i], 6, 0) | i <- 1 .. 3]"},
    {"present value of an array", "f = npv(a, 0.1, 0, 1)", "f",
     "a is an array where a number is expected: work element by element, as in [npv(a[i], 0.1, 0, 1) | i <- 1 .. 3]"},
    {"step of an array", "f = step(a, 1) + ramp(1, a, 4)", "f",
     "a is an array: combine arrays element by element, as in [step(a[i], 1) + ramp(1, a[i], 4) | i <- 1 .. 3]"},
    // The arrayed diffusion written as if operators took arrays: its first refusal is the
    // division by the arrayed population, and the stock's initial value is that array too. A
    // list's range is not written anywhere, so the example takes the array's own bounds.
    {"arrayed diffusion: the adoption", "N = [300000, 500000, 200000]\n p = 0.03\n q = 0.4\n"
     " ad = (p + q * Ado / N) * Pot\n Pot = integ(-ad, N)\n Ado = integ(ad, 0)", "ad",
     "N is an array where a number is expected: work element by element, as in [(p + q * Ado / N[i]) * Pot | i <- low(N) .. "
     "high(N)]",
     false},
    {"arrayed diffusion: the stock", "N = [300000, 500000, 200000]\n p = 0.03\n q = 0.4\n"
     " ad = (p + q * Ado / N) * Pot\n Pot = integ(-ad, N)\n Ado = integ(ad, 0)", "Pot",
     "N is an array where a number is expected: work element by element, as in [integ(-ad, N[i]) | i <- low(N) .. high(N)]", false},
    // No array stands for a number: nothing to explain.
    {"elements combined", "b = [a[i] + r[i] | i <- 1 .. 3]", "b", ""},
    {"sum of an array", "b = sum(a) * 2", "b", ""},
    {"read of an unresolved variable", "b = c + 1\n c = b * 2", "b", ""},
    {"table as a number", "t = table((0, 0), (1, 1))\n b = t + 1", "b", ""},
};

// Holds no state, as each test builds its own model. The table's tests run under the name
// Misuses/ArrayOperand, apart from the plain tests below that use the same suite name.
class ArrayOperand : public ::testing::TestWithParam<Misuse> {};

TEST_P(ArrayOperand, TheEquationNamesTheArrayAndShowsTheComprehension) {
    const Misuse& m = GetParam();
    // No run is started here; the test only looks at how the equations resolve.
    TextModel model(MakeSpecs(2, 1, Q::Method::Euler));
    model.Load(std::string(Arrays) + m.model + "\n");
    const std::optional<Lang::Computations::ArrayOperandProblem> problem = model.Equation(m.variable).ArrayProblem();
    // An empty text means that no explanation is expected. Such a row returns before the
    // resolution check, because it says nothing about whether the variable resolves: in one of
    // them b and c each read the other.
    if (!*m.text) {
        // The streamed text is evaluated only when the expectation fails, which is when problem
        // holds a value to read.
        EXPECT_FALSE(problem) << problem->Text();
        return;
    }
    EXPECT_FALSE(model.IsResolved(m.variable));
    // Must stop the test here, since the lines below read through the optional.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->Text(), m.text);
    // The comprehension shown is the language's own.
    model.Set("example", problem->Example);
    // For b = a * 2 the example is [a[i] * 2 | i <- 1 .. 3], which resolves. The diffusion rows
    // expect false because their examples still read Ado or ad, which depend on the refused
    // equation. Comparing for equality also makes such a row fail if its example starts to
    // resolve.
    EXPECT_EQ(model.IsResolved("example"), m.exampleResolves) << problem->Example;
}

INSTANTIATE_TEST_SUITE_P(Misuses, ArrayOperand, ::testing::ValuesIn(Misuses),
                         [](const ::testing::TestParamInfo<Misuse>& test) {
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "arrayed diffusion: the stock" becomes
                             // arrayed_diffusion__the_stock.
                             std::string name;
                             // The cast keeps the argument of isalnum non-negative, as a negative
                             // char other than EOF is undefined behaviour there.
                             for (const char* c = test.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Changes the text of b twice in one model, to show that the explanation follows the current text
// and does not linger from an earlier one.
TEST(ArrayOperand, TheExplanationGoesOnceTheEquationCombinesTheElements) {
    TextModel model(MakeSpecs(2, 1, Q::Method::Euler));
    model.Load(std::string(Arrays) + "b = a + a\n");
    // Establishes that there is an explanation to lose; without it the later checks could pass on
    // a model that never had one.
    ASSERT_TRUE(model.Equation("b").ArrayProblem());
    model.Set("b", "[a[i] + a[i] | i <- 1 .. 3]");
    EXPECT_TRUE(model.IsResolved("b"));
    EXPECT_FALSE(model.Equation("b").ArrayProblem());
    // A text the compiler refuses has its own error, not this one.
    model.Set("b", "a + (1, 2)");
    // The array a is an operand here as well, yet the text does not compile, so only the
    // compiler's message is reported.
    EXPECT_FALSE(model.Equation("b").ArrayProblem());
    // The position counts from zero: in "a + (1, 2)" the opening bracket is character 4.
    EXPECT_EQ(model.Equation("b").TextExceptionMessage(), "Unexpected list of terms (position: 4)");
}

// Checks the pieces behind the sentence one by one, so that a caller can put them together in
// another language without taking the English text apart.
TEST(ArrayOperand, ThePartsOfTheSentenceAreThereForItsTranslation) {
    TextModel model(MakeSpecs(2, 1, Q::Method::Euler));
    model.Load(std::string(Arrays) + "S = integ(r, n0)\n");
    const auto problem = model.Equation("S").ArrayProblem();
    ASSERT_TRUE(problem);
    // The names come in the order in which the equation reads them, not alphabetically: r is the
    // first argument of integ and n0 the second.
    EXPECT_EQ(problem->Arrays, (std::vector<std::string>{"r", "n0"}));
    // The caller supplies the joining word with its own spaces, and its non-ASCII bytes must come
    // through unchanged.
    EXPECT_EQ(problem->Names(" \xD0\xB8 "), "r \xD0\xB8 n0");
    // Compares the characters and not the pointers. Two different arrays select the plural
    // pattern.
    EXPECT_STREQ(problem->Pattern(), Lang::Computations::ArrayOperandProblem::ArraysPattern);
    // The example is bare equation text without the words around it, so it can be typed in as it
    // stands.
    EXPECT_EQ(problem->Example, "[integ(r[i], n0[i]) | i <- 1 .. 3]");
}

}  // namespace
}  // namespace Tarnwell::Solutions
