/*
 * Explains in translated text why a variable cannot be computed. Describe picks the variable
 * behind a model, and DescribeVariable tests whether it is defined, connected and resolved, in
 * that order, reporting the first test that fails with names, cycles or error positions as
 * details. DescribeUnresolved sums up a whole graph and bounds its own work by a limit. Error
 * offsets count characters while the text is UTF-8 bytes, so positions pass through ByteOfChar.
 */
#include "diagram-nodes/model/VariableProblems.h"

#include <QCoreApplication>
#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>

#include "diagram-nodes/model/BoundEquation.h"
#include "diagram-nodes/model/ComputationalNode.h"
#include "equation-language/computations/report/ArrayOperandProblem.h"
#include "model/variables/equations/VariableException.h"
#include "model/variables/facets/Dependent.h"
#include "model/variables/facets/PhantomVariable.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/VariableGraph.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/projection/VariableProjector.h"
#include "platform/NumberText.h"
#include "platform/TextError.h"

namespace Tarnwell::Diagrams::Equations::Nodes {

namespace V = Names::Variables;

using Problems::ByteOfChar;

namespace {

// The context has to match the one in the QT_TRANSLATE_NOOP entries below; a text without a
// translation comes back unchanged.
std::string Tr(const char* text) { return QCoreApplication::translate("VariableProblems", text).toStdString(); }

std::string Number(std::int32_t n) { return NumberText::ToString(n); }

std::int32_t CharCount(std::string_view text) {
    std::int32_t n = 0;
    // Hops from character to character: "é+" has three bytes, at goes 0, 2, 3 and the count is 2.
    // ByteOfChar moves at least one byte while text remains, so the loop ends.
    for (std::size_t at = 0; at < text.size(); at = ByteOfChar(text.substr(at), 1) + at) ++n;
    return n;
}

// Bytes from 0x80 up count as word bytes, which keeps letters outside ASCII whole inside a token.
// Setting bit 0x20 folds capitals onto small letters, so one range covers both.
bool IsWordByte(unsigned char c) { return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// The token that starts at a character offset of the text: a word or number, or one character;
// empty at the end of the text.
std::string TokenAt(std::string_view text, std::int32_t offset) {
    const std::size_t start = ByteOfChar(text, offset);
    if (start >= text.size()) return {};
    std::size_t end = start;
    // A dot may continue a word but not start one: at offset 0, "3.5*a" gives "3.5" and "*a" gives
    // "*".
    if (IsWordByte(static_cast<unsigned char>(text[start]))) {
        while (end < text.size() && (IsWordByte(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    } else {
        end = start + ByteOfChar(text.substr(start), 1);
    }
    return std::string(text.substr(start, end - start));
}

// Null for a null argument, for a phantom and for a variable of any other kind, so callers need
// one check before they follow its inputs.
V::DependentVariable* Dependent(const V::Variable* v) {
    if (!v || dynamic_cast<const V::PhantomVariable*>(v)) return nullptr;
    return dynamic_cast<V::DependentVariable*>(const_cast<V::Variable*>(v));
}

// Every variable (and phantom) the variable reads, once each: in every pair of periods, or only
// where both are the same period. A stock reads its flows into the next period, so a loop through
// a stock is no cycle.
std::vector<V::Variable*> InputsOf(V::DependentVariable& v, bool samePeriod = false) {
    // Covers all nine pairs of input and output period, or just the three equal ones with
    // samePeriod. The linear search drops repeats and keeps the order in which the inputs were
    // first met.
    std::vector<V::Variable*> out;
    for (int input = 0; input < 3; ++input)
        for (int output = 0; output < 3; ++output)
            if (!samePeriod || input == output)
                for (V::Variable* u : v.Inputs(input, output).Members())
                if (u && std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
    return out;
}

// The name of u as the equations of v write it: its own name when both sit in one place.
std::string SeenFrom(const V::Variable& u, const V::Variable& v) {
    const Names::NamePathPtr& a = u.Name();
    const Names::NamePathPtr& b = v.Name();
    // Paths of different length, or of a single part, have no common place to leave out, so the
    // full name is used.
    if (!a || !b || a->Count() != b->Count() || a->Count() < 2) return u.ToString();
    // Every part but the last must agree. The path Farm, Herd, births is plain births for Farm,
    // Herd, deaths, but keeps its full name for Farm, Field, deaths.
    for (int i = 0; i + 1 < a->Count(); ++i)
        if (!((*a)[i] == (*b)[i])) return u.ToString();
    return Names::NamePath::FromName((*a)[a->Count() - 1])->ToString();
}

// Where the first "(" that no ")" closes stands, as line and column; none when all are closed.
std::optional<std::pair<std::int32_t, std::int32_t>> UnclosedParenthesis(std::string_view text) {
    std::vector<std::pair<std::int32_t, std::int32_t>> open;
    std::int32_t line = 1, column = 1;
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); at = ByteOfChar(text.substr(at), 1) + at) {
        const char c = text[at];
        // Parentheses within double quotes belong to a name or text and are not counted. A ")"
        // with nothing open is ignored.
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '(') open.emplace_back(line, column);
        else if (!quoted && c == ')' && !open.empty()) open.pop_back();
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    if (open.empty()) return std::nullopt;
    return open.front();
}

std::vector<std::string> UnknownNames(V::DependentVariable& v) {
    std::vector<std::string> names;
    for (V::Variable* u : InputsOf(v))
        if (dynamic_cast<V::PhantomVariable*>(u)) names.push_back(u->ToString());
    std::sort(names.begin(), names.end());
    // InputsOf removes repeated variables, not repeated names; two phantoms may read the same. The
    // sort above is needed because unique drops only neighbours.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string Located(const V::VariableException& e) {
    const auto& at = e.Location();
    // An empty token means that the offset lies at or past the end of the text, which is then said
    // in words because there is nothing to quote.
    const std::string token = TokenAt(at.TextView(), at.Offset);
    const std::string where = token.empty() ? Tr("at the end of the equation") : FillPattern(Tr("at \"%1\""), {token});
    return FillPattern(Tr("%1 (line %2, column %3, %4)"),
                {Problems::LanguageMessage(e.Error().what()), Number(at.Line), Number(at.Column), where});
}

}  // namespace

std::string VariableProblems::ToString() const {
    std::string text = Headline;
    for (const std::string& d : Details) {
        // Tests the text and not the index, so an empty headline leaves no blank first line.
        if (!text.empty()) text += '\n';
        text += d;
    }
    return text;
}

namespace Problems {

// Byte position of the character with this index, counted from 0. An index past the end gives the
// size of the text, and a negative one gives 0.
std::size_t ByteOfChar(std::string_view text, std::int32_t index) {
    std::size_t at = 0;
    for (std::int32_t i = 0; i < index && at < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length: 0xC3 shifted right by 5 is 6, hence two bytes. A byte
        // that cannot lead a character counts as one of its own.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (at + n > text.size()) n = 1;
        // A sequence cut short or lacking a continuation byte is stepped over one byte at a time,
        // so malformed text neither stalls the count nor runs past the end. Setting n to 1 also
        // stops this loop.
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) n = 1;
        at += n;
    }
    return at;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) {
        if (!text.empty()) text += ", ";
        text += n;
    }
    return text;
}

std::string LanguageMessage(const std::string& message) {
    // The fixed texts of the language's located errors; the others carry a token or a name and
    // pass as they come.
    [[maybe_unused]] static const char* const fixed[] = {
        QT_TRANSLATE_NOOP("VariableProblems", "Incomplete expression"),
        QT_TRANSLATE_NOOP("VariableProblems", "Expected the right bracket"),
        QT_TRANSLATE_NOOP("VariableProblems", "Expected the 'else' keyword"),
        QT_TRANSLATE_NOOP("VariableProblems", "Expected symbol ="),
        QT_TRANSLATE_NOOP("VariableProblems", "Expected the left arrow <-"),
        QT_TRANSLATE_NOOP("VariableProblems", "Expected the right parenthesis"),
        QT_TRANSLATE_NOOP("VariableProblems", "Expected the 'then' keyword"),
        QT_TRANSLATE_NOOP("VariableProblems", "Unexpected list of terms"),
    };
    // Looks up the message as it arrived. The array is never read; it is there for Qt's lupdate to
    // find the texts.
    return Tr(message.c_str());
}

// Names the variables of a shortest cycle through start, beginning with start; each reads the next
// and the last reads the first. An empty result means either that no such cycle exists or that the
// search gave up, so it does not prove there is none. With fullNames it searches further and
// writes whole paths.
std::vector<std::string> CycleThrough(const V::Variable& start, bool fullNames) {
    V::DependentVariable* v = Dependent(&start);
    if (!v || start.IsResolved()) return {};
    // Breadth first over the unresolved variables that v reads, back to v: the shortest cycle.
    std::unordered_map<V::Variable*, V::Variable*> cameFrom;
    std::deque<V::DependentVariable*> queue{v};
    // cameFrom is both the visited set and the way back; the null entry for v ends the walk that
    // collects the names.
    cameFrom[v] = nullptr;
    // Every unresolved variable of a large model asks this once its flags settle: a cycle longer
    // than this many variables goes unnamed.
    const std::size_t Budget = fullNames ? 512 : 64;
    while (!queue.empty() && cameFrom.size() < Budget) {
        V::DependentVariable* u = queue.front();
        queue.pop_front();
        for (V::Variable* w : InputsOf(*u, true)) {
            // Tested before the visited check below, which would skip v, as v has been in cameFrom
            // from the start.
            if (w == v) {
                std::vector<std::string> names;
                // Walks from the last variable back to v, hence the reverse. If a reads b, b reads
                // c and c reads a, it collects c, b, a and returns a, b, c. A variable that reads
                // itself gives one name.
                for (V::Variable* p = u; p; p = cameFrom[p]) names.push_back(fullNames ? p->ToString() : SeenFrom(*p, start));
                std::reverse(names.begin(), names.end());
                return names;
            }
            V::DependentVariable* d = Dependent(w);
            // Resolved variables are not followed, which keeps the search within the unresolved
            // part of the graph.
            if (!d || d->IsResolved() || cameFrom.count(d)) continue;
            cameFrom[d] = u;
            queue.push_back(d);
        }
    }
    return {};
}

std::string ArrayExplanation(const V::VariableModel& model) {
    const auto* node = dynamic_cast<const EquationNode*>(&model);
    // Empty for a model that is not an equation node, for one without a bound equation and for one
    // without an array problem.
    const EquationNode::SubEquation* equation = node ? node->BoundEquation() : nullptr;
    if (!equation) return {};
    const std::optional<Lang::Computations::ArrayOperandProblem> problem = equation->ArrayProblem();
    if (!problem) return {};
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("VariableProblems", "%1 is an array where a number is expected: work element by element, as in %2"),
        QT_TRANSLATE_NOOP("VariableProblems", "%1 is an array: combine arrays element by element, as in %2"),
        QT_TRANSLATE_NOOP("VariableProblems", "%1 are arrays: combine arrays element by element, as in %2"),
        QT_TRANSLATE_NOOP("VariableProblems", " and "),
    };
    (void)texts;
    // The pattern comes from the problem at run time and is translated only if it equals one of
    // the listed texts letter for letter.
    return FillPattern(Tr(problem->Pattern()), {problem->Names(Tr(" and ")), problem->Example});
}

VariableProblems DescribeVariable(const V::Variable& variable, const std::exception_ptr& error, const std::string& arrays) {
    VariableProblems p;
    std::string message, hint;
    if (error) {
        try {
            // Rethrown to learn its type: a VariableException brings a position and a mark,
            // another standard exception only its text, and anything else leaves the message
            // empty.
            std::rethrow_exception(error);
        } catch (const V::VariableException& e) {
            message = Located(e);
            const auto& at = e.Location();
            if (const auto unclosed = UnclosedParenthesis(at.TextView()))
                hint = FillPattern(Tr("The \"(\" at line %1, column %2 is not closed by a \")\"."),
                                       {Number(unclosed->first), Number(unclosed->second)});
            const std::string token = TokenAt(at.TextView(), at.Offset);
            // Offset and length are both in characters. At the end of the equation the token is
            // empty and the length is 0.
            p.Mark = ProblemMark{at.Offset, CharCount(token), at.Line, at.Column};
        } catch (const std::exception& e) {
            message = LanguageMessage(e.what());
        } catch (...) {
        }
    }
    V::DependentVariable* d = Dependent(&variable);
    // The tests go from the most basic state upwards and the first that fails sets the headline.
    // An undefined variable returns at once, so only here is the parenthesis hint shown, and the
    // array text is not.
    if (!variable.IsDefined()) {
        p.Headline = ComputationalNode::TaskText(error ? "mistakenVariable" : "undefinedVariable");
        if (!message.empty()) p.Details.push_back(message);
        if (!hint.empty()) p.Details.push_back(hint);
        return p;
    }
    if (!variable.IsConnected()) {
        p.Headline = ComputationalNode::TaskText("disconnectedVariable");
        // The names come from the phantoms among the inputs; a variable that is not dependent has
        // none to list and gets the headline alone.
        const std::vector<std::string> names = d ? UnknownNames(*d) : std::vector<std::string>();
        if (names.size() == 1) p.Details.push_back(FillPattern(Tr("Unknown name: %1"), {names[0]}));
        else if (!names.empty()) p.Details.push_back(FillPattern(Tr("Unknown names: %1"), {JoinNames(names)}));
    } else if (!variable.IsResolved()) {
        p.Headline = ComputationalNode::TaskText("unresolvedVariable");
        // A cycle through the variable itself is the better explanation; only without one are its
        // unresolved inputs blamed.
        if (const std::vector<std::string> cycle = CycleThrough(variable, false); !cycle.empty()) {
            p.Details.push_back(FillPattern(Tr("These variables form a cycle: %1"), {JoinNames(cycle)}));
        } else if (d) {
            std::vector<std::string> names;
            // Takes the inputs of every pair of periods, unlike the cycle search, because a stock
            // can also be held up by a flow it reads into the next period.
            for (V::Variable* u : InputsOf(*d))
                if (!u->IsResolved() && !dynamic_cast<V::PhantomVariable*>(u)) names.push_back(SeenFrom(*u, variable));
            if (!names.empty())
                p.Details.push_back(FillPattern(Tr("It reads variables that cannot be resolved: %1"), {JoinNames(names)}));
        }
    }
    // Reached by a variable that passed all three tests as well, so there can be details under an
    // empty headline.
    if (!message.empty()) p.Details.push_back(message);
    if (!arrays.empty()) p.Details.push_back(arrays);
    return p;
}

VariableProblems Describe(const V::VariableModel& model) {
    V::Variable* v = model.GetVariable();
    // A name alone has no state to explain.
    if (!v || dynamic_cast<V::PhantomVariable*>(v)) return {};
    V::Variable* seen = v;
    // For a projecting variable the state is read from the variable it projects, while the error
    // and the array explanation still come from the model itself.
    if (V::VariableProjector* projector = v->Projector()) seen = projector->Projected();
    if (!seen) return {};
    return DescribeVariable(*seen, model.ExpressionException(), ArrayExplanation(model));
}

std::string DescribeUnresolved(const V::VariableGraph& graph, std::size_t limit) {
    std::vector<const V::Variable*> unresolved;
    graph.Variables().ForEach([&](V::Variable& v) {
        if (!v.IsResolved()) unresolved.push_back(&v);
    });
    if (unresolved.empty()) return {};
    std::vector<std::string> names;
    // The list stops at limit and the rest is counted: 12 unresolved with a limit of 5 gives five
    // names and " and 7 more".
    for (std::size_t i = 0; i < unresolved.size() && i < limit; ++i) names.push_back(unresolved[i]->ToString());
    std::string text = FillPattern(Tr("Unresolved variables: %1"), {JoinNames(names)});
    if (unresolved.size() > limit)
        text += FillPattern(Tr(" and %1 more"), {Number(static_cast<std::int32_t>(unresolved.size() - limit))});
    text += '.';
    // Each cycle once, whichever of its variables found it.
    std::set<std::set<std::string>> seen;
    std::size_t cycles = 0, tried = 0;
    // A large model with one undefined variable has thousands unresolved: a few searches say enough.
    for (const V::Variable* v : unresolved) {
        // Two bounds: with a limit of 5, at most 5 cycles are listed and at most 50 variables
        // searched, whether or not a search finds anything.
        if (cycles == limit || ++tried > 10 * limit) break;
        std::vector<std::string> cycle = CycleThrough(*v, true);
        // The full names matter here, since shortened ones could make two cycles in different
        // places look alike.
        if (cycle.empty() || !seen.insert(std::set<std::string>(cycle.begin(), cycle.end())).second) continue;
        ++cycles;
        text += '\n';
        text += FillPattern(Tr("These variables form a cycle: %1"), {JoinNames(cycle)});
    }
    return text;
}

}  // namespace Problems
}  // namespace Tarnwell::Diagrams::Equations::Nodes
