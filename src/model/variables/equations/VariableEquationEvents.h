#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

#include "model/names/NamePath.h"
#include "model/variables/graph/EventTable.h"

namespace Tarnwell::Names::Variables {

class VariableEquation;

// The plain events of an equation, each raised by the hook of the same name with the prefix On.
enum class VariableEquationEvent {
    TextAssigning,
    TextAssigned,
    TextChanging,
    TextChanged,
    TextExceptionChanging,
    TextExceptionChanged,
    ActiveChanging,
    ActiveChanged,
    Recompiled,
};
inline constexpr std::size_t VariableEquationEventCount = 9;

enum class VariableEquationRenameEvent { ParameterRenaming, ParameterRenamed };
inline constexpr std::size_t VariableEquationRenameEventCount = 2;

struct VariableEquationEventArgs {
    VariableEquation& Equation;
};
struct VariableEquationRenameArgs : VariableEquationEventArgs {
    NamePathPtr OldName;
    NamePathPtr NewName;
};

// Handlers keyed by event; raising an event nobody listens to allocates nothing.
using VariableEquationEventChannel =
    EventTable<VariableEquationEvent, VariableEquationEventArgs, VariableEquationEventCount>;
using VariableEquationRenameChannel =
    EventTable<VariableEquationRenameEvent, VariableEquationRenameArgs, VariableEquationRenameEventCount>;
using VariableEquationRenameHandler = VariableEquationRenameChannel::Handler;

// Paths compared by value, for the name translation of a compilation.
struct NamePathPtrHash {
    std::size_t operator()(const NamePathPtr& p) const { return p ? p->Hash() : 0; }
};
struct NamePathPtrEqual {
    bool operator()(const NamePathPtr& a, const NamePathPtr& b) const { return NamePath::Equals(a, b); }
};
// Old path to new path: the names an equation text is to take when it is compiled.
using NamePathTranslation = std::unordered_map<NamePathPtr, NamePathPtr, NamePathPtrHash, NamePathPtrEqual>;

}  // namespace Tarnwell::Names::Variables
