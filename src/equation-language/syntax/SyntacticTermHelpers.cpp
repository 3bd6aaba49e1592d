/*
 * Unpacks two kinds of term that may stand for one item or for several, the index of a subscript
 * and the binds of an array comprehension, and gives them back as lists. A bind that is not an
 * arrow with a name on its left raises a SyntacticException located at the term refused.
 */
#include "equation-language/syntax/SyntacticTermHelpers.h"

#include "equation-language/syntax/SyntacticException.h"

namespace Tarnwell::Lang::Syntaxis::Terms {

namespace SyntacticSubscriptHelper {

SyntacticTermList GetIndex(const SyntacticTermPtr& term) {
    if (const auto* v = dynamic_cast<const SyntacticVector*>(term.get())) return v->Items;
    return {term};
}

}  // namespace SyntacticSubscriptHelper

namespace SyntacticArrayHelper {

VariableBind GetVariableBind(const SyntacticLeftArrow& bind) {
    // The cast shares ownership with the tree, so the name stays valid after the bind is gone.
    auto name = std::dynamic_pointer_cast<const SyntacticName>(bind.Left);
    if (!name) throw SyntacticException("A variable bind is expected: " + bind.ToString(), bind.Location);
    return {std::move(name), bind.Right};
}

VariableBinds GetVariableBinds(const SyntacticTermPtr& binds) {
    VariableBinds result;
    // Pushes to both lists together, so name i belongs to range i.
    auto add = [&](const SyntacticTerm& item) {
        const auto* arrow = dynamic_cast<const SyntacticLeftArrow*>(&item);
        if (!arrow) throw SyntacticException("A variable bind is expected: " + item.ToString(), item.Location);
        auto [name, range] = GetVariableBind(*arrow);
        result.first.push_back(std::move(name));
        result.second.push_back(std::move(range));
    };
    if (const auto* arrow = dynamic_cast<const SyntacticLeftArrow*>(binds.get())) {
        add(*arrow);
    } else if (const auto* vector = dynamic_cast<const SyntacticVector*>(binds.get())) {
        for (const auto& item : vector->Items) add(*item);
    } else {
        throw SyntacticException("A range name is expected", binds->Location);
    }
    return result;
}

}  // namespace SyntacticArrayHelper

}  // namespace Tarnwell::Lang::Syntaxis::Terms
