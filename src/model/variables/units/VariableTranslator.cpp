/*
 * Leads from the names of a model to its computation graph. An item is looked up in a variable
 * collection, the system's own or that of one domain, and the variable found is asked for its
 * unit; a name domain is matched to its computation domain in the same way. It also gives the text
 * of a variable's kind.
 */
#include "model/variables/units/VariableTranslator.h"

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/whole/Computable.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Variables {

namespace Comp = Lang::Computations;

namespace {
// Accepts the null of a failed lookup: both casts then give null, and so does the function.
Comp::CompUnit* UnitOf(Variable* v) {
    // A cast down the variable's own line is a short walk; a cross-cast to the holder interface
    // searches the whole class tree, so it is kept for the other kinds.
    if (auto* c = dynamic_cast<ComputableVariable*>(v)) return c->GetCompUnit();
    auto* holder = dynamic_cast<IUnitVariable*>(v);
    return holder ? holder->GetCompUnit() : nullptr;
}
}  // namespace

INameSystem& VariableTranslator::Target() const { return system_->NameSystem(); }

Comp::CompSystem& VariableTranslator::CompSystem() const { return system_->CompSystem(); }

Comp::CompDomain* VariableTranslator::ToCompDomain(INameDomain& domain) const {
    // The cast gives null both for an unknown domain and for one that is not a ComputableDomain.
    auto* d = dynamic_cast<ComputableDomain*>(system_->Domains().Item(&domain));
    return d ? &d->CompDomain() : nullptr;
}

Comp::CompUnit* VariableTranslator::ToCompUnit(INamed& item) const { return UnitOf(system_->Variables().Item(&item)); }

Comp::CompUnit* VariableTranslator::ToCompUnit(INamed& item, INameDomain* domain) const {
    // No domain means the whole model; otherwise the search stays in that domain's variables and
    // does not fall back to the whole model.
    if (!domain) return ToCompUnit(item);
    VariableDomain* d = system_->Domains().Item(domain);
    return d ? UnitOf(d->Variables().Item(&item)) : nullptr;
}

std::string VariableTypeConverter::ToString(VariableType type) {
    switch (type) {
        case VariableType::Auxiliary: return "Auxiliary";
        case VariableType::Rate: return "Rate";
        case VariableType::Integral: return "Integral";
        case VariableType::Conveyer: return "Conveyer";
        case VariableType::Queue: return "Queue";
        case VariableType::Oven: return "Oven";
    }
    // Reached only by a number cast to the type from outside its range, such as 6.
    throw InvalidOperationException("Unknown variable type.");
}

}  // namespace Tarnwell::Names::Variables
