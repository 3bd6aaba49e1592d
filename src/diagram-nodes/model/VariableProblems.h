#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarnwell::Names::Variables {
class Variable;
class VariableGraph;
class VariableModel;
}  // namespace Tarnwell::Names::Variables

namespace Tarnwell::Diagrams::Equations::Nodes {

// Where an equation's error stands in its text: offsets and columns count characters.
struct ProblemMark {
    std::int32_t Offset = 0;
    std::int32_t Length = 0;
    std::int32_t Line = 1;
    std::int32_t Column = 1;
};

// What is wrong with one variable, in the user interface's language: the headline is the task
// text of the variable's problem, the details say which name, where or which variables.
struct VariableProblems {
    std::string Headline;
    std::vector<std::string> Details;
    std::optional<ProblemMark> Mark;

    bool Empty() const { return Headline.empty() && Details.empty(); }
    // The headline and the details, one per line.
    std::string ToString() const;
};

namespace Problems {

// The problems of the variable of a model, as the selected sub-model sees it; empty when it has
// none.
VariableProblems Describe(const Names::Variables::VariableModel& model);
// The problems of a variable itself; arrays, the explanation of an array that its equation puts
// where a number is expected (ArrayExplanation), is the last detail when given.
VariableProblems DescribeVariable(const Names::Variables::Variable& variable, const std::exception_ptr& error,
                                  const std::string& arrays = {});
// Why the model's equation refuses an array where it takes a number, and the comprehension that
// does the same element by element, in the user interface's language; empty when it does not.
std::string ArrayExplanation(const Names::Variables::VariableModel& model);
// The shortest cycle of unresolved variables through v, as names starting with v's (full, or as
// v's equation writes them); empty when there is none.
std::vector<std::string> CycleThrough(const Names::Variables::Variable& v, bool fullNames);
// The variables of a graph that cannot be resolved, by name, the first `limit` of them, and the
// cycles among them, for the message of a refused start. Empty when every variable resolves.
std::string DescribeUnresolved(const Names::Variables::VariableGraph& graph, std::size_t limit);
// The language's own message of an equation error, translated where it is a fixed text.
std::string LanguageMessage(const std::string& message);
// The byte at which the character at index starts (a byte that is not valid UTF-8 is one
// character, as the language counts); the text's size past its end.
std::size_t ByteOfChar(std::string_view text, std::int32_t index);
// The names joined as a list: "a, b, c".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace Problems
}  // namespace Tarnwell::Diagrams::Equations::Nodes
