// Models a hostile or careless file may hold: each gives a clear error, never ends the process
// nor exhausts memory. The memory-bound cases run in a child process under an address-space limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "../computations/translation/TranslatedTesting.h"
#include "Simulation.Quendel/RunLimits.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/syntax/SyntacticExceptions.h"
#include "equation-language/syntax/SyntacticParser.h"
#include "platform/LargeStack.h"
#include "platform/UiCulture.h"
#include "support/ChildProcess.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARNWELL_NO_AS_LIMIT 1  // the sanitizer's shadow memory needs the whole address space
#endif

namespace Tarnwell::Lang::Syntaxis {
namespace {

namespace Q = ::Simulation::Quendel;

Q::Specs ShortSpecs() {
    Q::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 1;
    specs.DT = 1;
    specs.Method = Q::Method::Euler;
    return specs;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Translates the model and runs it for one step; the message of what it threw, or "".
std::string RunError(EquationModel& model) {
    try {
        Computations::Testing::RunDomain(model.Domain(), ShortSpecs(), [](const Q::Run&, const auto&) { return 0; });
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string RunError(const std::string& lines) {
    EquationModel model(ShortSpecs());
    model.Load(lines);
    return RunError(model);
}

// The exit code of body run in a child process whose address space may grow by at most
// extraBytes (without the limit under the address sanitizer); a signal is reported as 128 + its
// number.
int InChild(std::size_t extraBytes, const std::function<int()>& body) {
    return ::Tarnwell::Testing::InChild(
        [extraBytes] {
#ifndef TARNWELL_NO_AS_LIMIT
            long pages = 0;
            if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + extraBytes;
            rlimit r{limit, limit};
            return setrlimit(RLIMIT_AS, &r) == 0;
#else
            (void)extraBytes;
            return true;
#endif
        },
        body);
}

TEST(HostileModels, ABlankTextIsAnErrorNotACrash) {
    EquationModel model(ShortSpecs());
    for (const char* text : {"", "   ", "\t"}) {
        SCOPED_TRACE(text);
        try {
            model.Set("x", text);
            ADD_FAILURE() << "accepted";
        } catch (const SyntacticException& e) {
            EXPECT_STREQ(e.what(), "Incomplete expression");
        }
    }
    EXPECT_THROW(SyntacticCompiler().CompileExpr(nullptr), SyntacticException);
}

// The deepest tree of the shape that the parser admits.
SyntacticTermPtr DeepestTree(const std::function<std::string(int)>& shape) {
    int low = 1, high = SyntacticParser::MaxDepth;
    SyntacticTermPtr best;
    while (low <= high) {
        const int n = (low + high) / 2;
        try {
            best = SyntacticParser::ParseExpression(SyntacticTokenEnumeration(shape(n)));
            low = n + 1;
        } catch (const SyntacticException&) {
            high = n - 1;
        }
    }
    return SyntacticParser::ParseExpression(SyntacticTokenEnumeration(shape(high)));
}

TEST(HostileModels, EveryTreeTheParserAdmitsCompilesOnAnEightMegabyteStack) {
    const std::function<std::string(int)> shapes[] = {
        [](int n) { return Repeat("abs(", n) + "1" + Repeat(")", n); },
        [](int n) { return Repeat("-(", n) + "x" + Repeat(")", n); },
        [](int n) { return Repeat("if a then b else (", n) + "c" + Repeat(")", n); },
        [](int n) { return Repeat("max(1, ", n) + "x" + Repeat(")", n); },
        [](int n) { return Repeat("sum([x | x <- ", n) + "r" + Repeat("])", n); },
        [](int n) { return Repeat("delayN(", n) + "x" + Repeat(", 1, 3)", n); },
    };
    for (const auto& shape : shapes) {
        SyntacticTermPtr tree = DeepestTree(shape);
        SCOPED_TRACE(tree->ToString().substr(0, 24));
        EXPECT_GE(tree->Height(), SyntacticParser::MaxDepth - 4);
        // A thread like the user interface's: the stack of a main thread, nothing more.
        Tarnwell::RunOnLargeStack(8u << 20, [&] { EXPECT_TRUE(SyntacticCompiler().CompileExpr(tree)); });
    }
    // The deep walk reports its errors as the shallow one does.
    const std::string bad = Repeat("abs(", 900) + "sin(1, 2)" + Repeat(")", 900);
    EXPECT_THROW(SyntacticCompiler().CompileExpr(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(bad))),
                 Exceptions::CompilationException);
}

TEST(HostileModels, AnAbsurdOrderOfADelayIsALocatedCompileError) {
    EquationModel model(ShortSpecs());
    for (const char* text : {"delayN(time, 1, 1000000000)", "smoothN(time, 1, 2147483647)", "delayN(time, 1, 10001, 0)"}) {
        SCOPED_TRACE(text);
        try {
            model.Set("x", text);
            ADD_FAILURE() << "accepted";
        } catch (const SyntacticException& e) {
            const std::string order = std::string(text).substr(std::string(text).find("1, ") + 3);
            const std::string n = order.substr(0, order.find_first_of(",)"));
            EXPECT_EQ(std::string(e.what()), "The order is too large: " + n + "; at most 10000 is allowed.");
            EXPECT_EQ(e.Location().Offset, static_cast<std::int32_t>(std::string(text).find(n)));
        }
    }
    EXPECT_NO_THROW(model.Set("x", "delayN(time, 1, 10000)"));
}

// The message names the variable whose array is refused, also when another variable reads it or
// the array is a part of its equation.
TEST(HostileModels, AnArrayBeyondTheLimitIsATranslationErrorBeforeItIsBuilt) {
    const std::string tooLarge = "The array is too large: ";
    struct Case {
        const char* lines;
        const char* count;
        const char* variable;
    };
    const Case cases[] = {
        {"x = [i | i <- 1 .. 2147483647]", "2147483647", "x"},
        {"x = sum([i | i <- 1 .. 2147483647])", "2147483647", "x"},
        {"x = length([i | i <- 1 .. 1000001])", "1000001", "x"},
        {"x = [integ(1, 0) | i <- 1 .. 20000000]", "20000000", "x"},
        {"x = [i * j | i <- 1 .. 100000, j <- 1 .. 100000]", "10000000000", "x"},
        {"x = [i * j | i <- 1 .. 1000, j <- 1 .. 1001]", "1001000", "x"},
        {"a = 1\nbig = 2 * sum([i | i <- 1 .. 1000001])\nz = a + big", "1000001", "big"},
        {"total = integ(sum([smooth(time, i) | i <- 1 .. 1000001]), 0)", "1000001", "total"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(RunError(c.lines),
                  tooLarge + c.count + " elements; at most 1000000 are allowed. The variable: " + c.variable + ".");
    }
    SetUiCulture(UiCulture::Russian);
    EXPECT_EQ(RunError(cases[0].lines),
              "Массив слишком велик: 2147483647 элементов; допускается не более 1000000. Переменная: x.");
    SetUiCulture(UiCulture::English);
    // Within the limit nothing changes.
    EXPECT_EQ(RunError("x = sum([i | i <- 1 .. 1000])\ny = [[j | j <- 1 .. 10] | i <- 1 .. 10]"), "");
}

// Other refusals of a run as it is built name their variable too, keeping their types.
TEST(HostileModels, ARefusedRunNamesItsVariable) {
    struct Case {
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"a = [i | i <- 1 .. 3]\nb = a[4]", "Index was outside the bounds of the array. The variable: b."},
        {"a = [i | i <- 1 .. 3]\nb = 2 * a[0] + 1\nc = b",
         "Index was outside the bounds of the array. The variable: b."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(RunError(c.lines), c.message);
    }
    EquationModel model(ShortSpecs());
    model.Load(cases[0].lines);
    try {
        Computations::Testing::RunDomain(model.Domain(), ShortSpecs(), [](const Q::Run&, const auto&) { return 0; });
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), cases[0].message);
    }
}

// "0, 1, ..., 9, 0, 1, ..." of n digits, built by appending.
std::string Digits(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += static_cast<char>('0' + i % 10);
    }
    return text;
}

std::string Literal(int n) { return "[" + Digits(n) + "]"; }

// An array literal counts its elements, nested ones included, against the limit of every array:
// beyond it the text is a located error as it is read, before any term of it is built.
TEST(HostileModels, AnArrayLiteralBeyondTheLimitIsALocatedErrorBeforeItIsBuilt) {
    const std::string limit = std::to_string(Q::ElementLimit);
    const std::string rows = "[" + Repeat(Literal(1000) + ", ", 1000) + Literal(1) + "]";
    struct Case {
        std::string text;
        std::int64_t count;
        std::int32_t offset;
    };
    const Case cases[] = {
        {Literal(1000001), 1000001, 0},
        {"1 + sum(" + Literal(1000002) + ")", 1000002, 8},
        {rows, 1000001, 0},
    };
    EquationModel model(ShortSpecs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 24));
        try {
            model.Set("x", c.text);
            ADD_FAILURE() << "accepted";
        } catch (const SyntacticException& e) {
            EXPECT_EQ(std::string(e.what()), "The array is too large: " + std::to_string(c.count) + " elements; at most " + limit + " are allowed.");
            EXPECT_EQ(e.Location().Offset, c.offset);
        }
    }
    // At the limit nothing changes.
    EXPECT_NO_THROW(model.Set("x", Literal(1000000)));
    model.Set("x", "[[1, 2], [3, 4]]");
    model.Set("y", "sum([1, 2, 3])");
    EXPECT_EQ(RunError(model), "");
}

// A call, a parenthesised list or a subscript takes no more items than an array takes elements,
// and fails at the limit without reading on: what follows the limit is never looked at, so the
// invalid token at the end of the long cases goes unseen.
TEST(HostileModels, ACallBeyondTheArgumentLimitIsALocatedErrorAtTheLimit) {
    const std::string tooMany = "Too many arguments: at most " + std::to_string(Q::ElementLimit) + " are allowed.";
    struct Case {
        std::string text;
        std::int32_t offset;
    };
    const Case cases[] = {
        {"max(" + Digits(3500000) + ", @)", 3},
        {"1 + max(" + Digits(1000001) + ")", 7},
        {"(" + Digits(1000001) + ")", 0},
        {"x[" + Digits(1000001) + "]", 1},
    };
    EquationModel model(ShortSpecs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 24));
        try {
            model.Set("x", c.text);
            ADD_FAILURE() << "accepted";
        } catch (const SyntacticException& e) {
            EXPECT_EQ(std::string(e.what()), tooMany);
            EXPECT_EQ(e.Location().Offset, c.offset);
        }
    }
    SetUiCulture(UiCulture::Russian);
    try {
        model.Set("x", cases[1].text);
        ADD_FAILURE() << "accepted";
    } catch (const SyntacticException& e) {
        EXPECT_EQ(std::string(e.what()), "Слишком много аргументов: допускается не более 1000000.");
    }
    SetUiCulture(UiCulture::English);
    // At the limit the call is read as ever.
    EXPECT_NE(SyntacticParser::ParseExpression(SyntacticTokenEnumeration("max(" + Digits(1000000) + ")")), nullptr);
    model.Set("x", "max(1, 2, 3)");
    EXPECT_EQ(RunError(model), "");
}

// A literal of ten megabytes is refused with the memory a text of that size takes to read.
TEST(HostileModels, ATenMegabyteArrayLiteralIsRefusedInBoundedMemory) {
    const int code = InChild(std::size_t{1} << 30, [] {
        EquationModel model(ShortSpecs());
        try {
            model.Set("x", Literal(3500000));
        } catch (const SyntacticException& e) {
            return std::string(e.what()).rfind("The array is too large: 3500000 elements;", 0) == 0 ? 0 : 1;
        }
        return 2;
    });
    EXPECT_EQ(code, 0);
}

// A message quotes at most 80 characters of the text it names, cut at a character, and "...";
// a short text whole.
TEST(HostileModels, AnErrorMessageQuotesAShortExcerptOfALongText) {
    const std::string digits = Repeat("7", 5000);
    const std::string word = Repeat("\xd0\xb6", 3000);  // a Cyrillic letter, two bytes
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"sin(1, 2)", "Only one argument is expected: (1, 2)"},
        {"sin(" + Digits(100000) + ")", "Only one argument is expected: (" + Digits(100).substr(0, 79) + "..."},
        {digits, "The integer " + Repeat("7", 80) + "... is too large for a 32-bit integer."},
        {"1 " + word, "Invalid token " + Repeat("\xd0\xb6", 80) + "... in the current context"},
    };
    EquationModel model(ShortSpecs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 40));
        try {
            model.Set("x", c.text);
            ADD_FAILURE() << "accepted";
        } catch (const SyntacticException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(HostileModels, TheStagesOfDelaysCountAgainstTheElementLimit) {
    // 200 delays of order 10,000: refused at the first delay beyond the limit.
    const int code = InChild(std::size_t{2} << 30, [] {
        const std::string message = RunError("x = [delayN(time + i, 1, 10000) | i <- 1 .. 200]");
        const bool named = message.ends_with(" The variable: x.");
        return message.rfind("The array is too large: ", 0) == 0 && named ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

#ifndef TARNWELL_NO_AS_LIMIT
TEST(HostileModels, ARunThatRunsOutOfMemoryFailsWithItsError) {
    // Each array is within the limit; together they need far more memory than the child has.
    const int code = InChild(std::size_t{256} << 20, [] {
        std::string lines;
        // Appended piece by piece: g++ 12 misreads a chain of concatenations at -O3.
        for (int k = 0; k < 8; ++k) {
            const std::string n = std::to_string(k);
            lines += "x";
            lines += n;
            lines += " = [i + ";
            lines += n;
            lines += " | i <- 1 .. 1000000]\n";
        }
        EquationModel model(ShortSpecs());
        model.Load(lines);
        try {
            Computations::Testing::RunDomain(model.Domain(), ShortSpecs(), [](const Q::Run&, const auto&) { return 0; });
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(code, 0);
}
#endif

}  // namespace
}  // namespace Tarnwell::Lang::Syntaxis
