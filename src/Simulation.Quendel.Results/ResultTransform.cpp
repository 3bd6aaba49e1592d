/*
 * Builds transforms as lambdas over ResultSetModule. Essential passes EssentialName to
 * TryRenameAll: it splits a dotted name, classifies the parts, then rebuilds the name or gives
 * none to drop the result. The transforms without arguments are made once and shared; the finders
 * return new ones that own their names.
 */
#include "ResultTransform.h"

#include <string_view>

namespace Simulation::Quendel::Results::ResultTransformModule {

namespace {

enum class PartKind { Plain, Subscript, Parenthesised };

PartKind Classify(std::string_view part) {
    // The size test keeps a lone "[" Plain, as one character would match both ends.
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') return PartKind::Subscript;
    if (part.size() >= 2 && part.front() == '(' && part.back() == ')') return PartKind::Parenthesised;
    return PartKind::Plain;
}

std::optional<std::string> EssentialName(const std::string& name) {
    std::vector<std::string_view> parts;
    std::string_view rest(name);
    while (true) {
        std::size_t dot = rest.find('.');
        // A name without a dot, even an empty one, still gives one part, so parts.size() - 1 below
        // cannot wrap.
        parts.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    std::vector<PartKind> kinds;
    for (std::string_view p : parts) kinds.push_back(Classify(p));

    auto joinOutside = [&](std::size_t end) {
        std::string out;
        bool first = true;
        for (std::size_t i = 0; i < end; ++i) {
            if (kinds[i] == PartKind::Parenthesised) continue;
            if (!first) out += '.';
            out += parts[i];
            first = false;
        }
        return out;
    };

    std::size_t last = parts.size() - 1;
    if (kinds[last] == PartKind::Subscript) {
        std::size_t i = last;
        while (i > 0 && kinds[i - 1] == PartKind::Subscript) --i;
        // Subscripts need a Plain part right before them: "[0]" and "(x).[0]" give no name.
        if (i == 0 || kinds[i - 1] != PartKind::Plain) return std::nullopt;
        std::size_t a = i - 1;
        std::string prefix = joinOutside(a);
        std::string element;
        // Joined without dots: "a.b.[0].[1]" has a = 1, prefix "a" and element "b[0][1]", giving
        // "a.b[0][1]".
        for (std::size_t k = a; k < parts.size(); ++k) element += parts[k];
        return prefix.empty() ? element : prefix + "." + element;
    }
    // "a.(b).c" becomes "a.c", while "a.(b)" ends in a parenthesised part and is dropped.
    if (kinds[last] == PartKind::Plain) return joinOutside(parts.size());
    return std::nullopt;
}

}  // namespace

const ResultTransform& Empty() {
    static const ResultTransform empty([](const ResultSetPtr&) { return ResultSetModule::Empty(); });
    return empty;
}

const ResultTransform& Essential() {
    static const ResultTransform essential([](const ResultSetPtr& set) {
        return ResultSetModule::TryRenameAll(EssentialName, set);
    });
    return essential;
}

ResultTransform FindByName(std::string name) {
    return ResultTransform([name = std::move(name)](const ResultSetPtr& set) { return ResultSetModule::FindByName(name, set); });
}

ResultTransform FindByNames(std::vector<std::string> names) {
    return ResultTransform(
        [names = std::move(names)](const ResultSetPtr& set) { return ResultSetModule::FindByNames(names, set); });
}

}  // namespace Simulation::Quendel::Results::ResultTransformModule
