#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarnwell::Lang::Computations {

class CompUnit;
class CompTerm;

// Why a unit is ill-typed when an array stands where the language expects a number: operators
// and the arguments of integrals, delays and smoothings take numbers, and arrays are combined
// element by element in a comprehension. The sentence names the arrays and shows the
// comprehension that does the same element by element.
struct ArrayOperandProblem {
    // The arrays as the equation writes them, each once, in the order of the text.
    std::vector<std::string> Arrays;
    // The comprehension, as in "[a[i] + a[i] | i <- 1 .. 3]": the first refused operation with
    // its arrays subscripted.
    std::string Example;
    // How many operands of the refused operations are arrays.
    int Count = 0;
    // Those operands as the equation's terms, each once, in the order found (none where the term
    // is not known); the equation's owner may rewrite its own text with them subscripted.
    std::vector<std::shared_ptr<const CompTerm>> Operands;
    // Whether a refusal sits inside an argument that takes a whole array (as sum's): the
    // comprehension belongs there, not around the whole equation.
    bool Local = false;
    // The subscript "[i]" or "[i, j]" and the binds "i <- 1 .. 3" of the comprehension.
    std::string Subscript;
    std::string Binds;

    // The sentence's patterns (%1 the arrays, %2 the comprehension), the English source texts of
    // their translations: one array taken once, one array taken more than once, several arrays.
    static constexpr const char* OneOperandPattern =
        "%1 is an array where a number is expected: work element by element, as in %2";
    static constexpr const char* OneArrayPattern = "%1 is an array: combine arrays element by element, as in %2";
    static constexpr const char* ArraysPattern = "%1 are arrays: combine arrays element by element, as in %2";

    const char* Pattern() const;
    // The arrays joined by ", " and, before the last one, by conjunction.
    std::string Names(const std::string& conjunction = " and ") const;
    // The sentence in English.
    std::string Text() const;
};

// The problem of unit or of the hidden units of its expansion (the units under its space);
// empty when none of them refuses an array operand.
std::optional<ArrayOperandProblem> FindArrayOperandProblem(CompUnit& unit);

}  // namespace Tarnwell::Lang::Computations
