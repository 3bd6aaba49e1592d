/*
 * Answers what a computation unit stands for: its name path, its target item and its renaming
 * state. Each reader tries the unit as a name unit first and takes the field directly. Other units
 * are asked through GetTag, and the value is taken out of the tag object they return, with a
 * fallback when there is none.
 */
#include "model/variables/units/VariableTag.h"

#include "equation-language/computations/units/CompUnit.h"
#include "model/variables/units/DiagramUnitSpace.h"
#include "platform/PerClass.h"

namespace Tarnwell::Names::Variables {

// Key() is the object's own address, so a unit and its asker must share these same instances; an
// equal text in another tag would not match.
const VariableTag::Ptr VariableTag::ParameterName = std::make_shared<const VariableTag>("ParameterName");
const VariableTag::Ptr VariableTag::ParameterTarget = std::make_shared<const VariableTag>("ParameterTarget");
const VariableTag::Ptr VariableTag::ParameterState = std::make_shared<const VariableTag>("ParameterState");

namespace {
template <class T>
const VariableTagValue<T>* Read(const Lang::Computations::CompUnit& unit, const VariableTag::Ptr& tag,
                                Lang::Computations::CompTagPtr& keep) {
    // The result points into the object that keep owns, so the caller holds keep while using it. A
    // missing tag and one of another value type both give null.
    keep = unit.GetTag(tag->Key());
    return dynamic_cast<const VariableTagValue<T>*>(keep.get());
}

// A name unit answers the tags from its own fields: asking through GetTag would make a tag value
// on the heap for each read, and every equation reads them for each name it uses.
const NameUnit* NameUnitOf(const Lang::Computations::CompUnit& unit) {
    return PerClass::CrossCast<const NameUnit>(&unit);
}
}  // namespace

NamePathPtr GetParameterName(const Lang::Computations::CompUnit& unit) {
    if (const NameUnit* n = NameUnitOf(unit)) return n->ParameterName();
    Lang::Computations::CompTagPtr keep;
    auto* v = Read<NamePathPtr>(unit, VariableTag::ParameterName, keep);
    return v ? v->Value() : nullptr;
}

INamed* GetParameterTarget(const Lang::Computations::CompUnit& unit) {
    if (const NameUnit* n = NameUnitOf(unit)) return n->ParameterTarget();
    Lang::Computations::CompTagPtr keep;
    auto* v = Read<INamed*>(unit, VariableTag::ParameterTarget, keep);
    return v ? v->Value() : nullptr;
}

ParameterState GetParameterState(const Lang::Computations::CompUnit& unit) {
    if (const NameUnit* n = NameUnitOf(unit)) return n->GetParameterState();
    Lang::Computations::CompTagPtr keep;
    auto* v = Read<ParameterState>(unit, VariableTag::ParameterState, keep);
    return v ? v->Value() : ParameterState::Normal;
}

// Asks whether the tag is answered, not whether it holds a path: a name unit with a null path
// still gives true.
bool HasParameterName(const Lang::Computations::CompUnit& unit) {
    if (NameUnitOf(unit)) return true;
    return unit.GetTag(VariableTag::ParameterName->Key()) != nullptr;
}

}  // namespace Tarnwell::Names::Variables
