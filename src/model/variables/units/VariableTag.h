#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "equation-language/computations/units/CompTag.h"
#include "model/names/INamed.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Lang::Computations {
class CompUnit;
}

namespace Tarnwell::Names::Variables {

class VariableDomain;

// The state of a name unit: 1 while a name on its path is being renamed, 0 otherwise.
enum class ParameterState : std::int32_t { Normal = 0, Renaming = 1 };

// The keys under which a name unit tells what it stands for. A tag is itself the key of GetTag
// (Key()) and the tag passed with the unit's tag events.
class VariableTag final : public Lang::Computations::CompTag {
public:
    using Ptr = std::shared_ptr<const VariableTag>;
    static const Ptr ParameterName;
    static const Ptr ParameterTarget;
    static const Ptr ParameterState;

    explicit VariableTag(std::string text) : text_(std::move(text)) {}
    const std::string& ToString() const { return text_; }
    const void* Key() const { return this; }
    // Whether tag (as the tag events pass it) is this one.
    bool Is(const Lang::Computations::CompTagPtr& tag) const { return tag.get() == this; }

private:
    std::string text_;
};

// The value a unit answers under a tag.
template <class T>
class VariableTagValue final : public Lang::Computations::CompTag {
public:
    explicit VariableTagValue(T value) : value_(std::move(value)) {}
    const T& Value() const { return value_; }
    bool Equals(const Lang::Computations::CompTag& other) const override {
        auto* o = dynamic_cast<const VariableTagValue*>(&other);
        return o && o->value_ == value_;
    }

private:
    T value_;
};
using ParameterNameValue = VariableTagValue<NamePathPtr>;
using ParameterTargetValue = VariableTagValue<INamed*>;
using ParameterStateValue = VariableTagValue<ParameterState>;
using VariableDomainValue = VariableTagValue<VariableDomain*>;

// The three tags of a unit, read through GetTag: none, null and Normal when the unit does not
// answer them (a built-in unit, a variable unit).
NamePathPtr GetParameterName(const Lang::Computations::CompUnit& unit);
INamed* GetParameterTarget(const Lang::Computations::CompUnit& unit);
ParameterState GetParameterState(const Lang::Computations::CompUnit& unit);
// Whether the unit answers the ParameterName tag (a name unit).
bool HasParameterName(const Lang::Computations::CompUnit& unit);

}  // namespace Tarnwell::Names::Variables
