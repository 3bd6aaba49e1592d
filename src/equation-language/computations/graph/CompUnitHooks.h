#pragma once
// The unit hooks that graphs (CompModel) and spaces (CompSpace) both have, in one table: each
// declares its hooks from it and defines their defaults, which raise the event of the same name.
//
//   TARNWELL_COMP_UNIT_HOOKS(X)       X(Hook, Event): void Hook(CompUnit& u), about one unit.
//   TARNWELL_COMP_UNIT_PAIR_HOOKS(X)  X(Hook, Event, Subject): void Hook(CompUnit&, CompUnit&),
//                                     about a unit and another one; Subject says which argument
//                                     is the unit the event is about (the other travels with it).
//
// Event is the name of the event kind without its "Unit" prefix. The hooks with other arguments
// (a tag, an operation) are declared by hand beside these.

// The argument of a pair hook that the event is about: First for a parent and its child or
// partial, Second for a link, whose hook takes the input first.
#define TARNWELL_COMP_UNIT_HOOKS(X)             \
    X(OnUnitCreated, Created)                   \
    X(OnUnitRemoved, Removed)                   \
    X(OnUnitLevelChanging, LevelChanging)       \
    X(OnUnitLevelChanged, LevelChanged)         \
    X(OnUnitSignalChanging, SignalChanging)     \
    X(OnUnitSignalChanged, SignalChanged)       \
    X(OnUnitCounterChanging, CounterChanging)   \
    X(OnUnitCounterChanged, CounterChanged)     \
    X(OnUnitExprChanging, ExprChanging)         \
    X(OnUnitExprChanged, ExprChanged)           \
    X(OnUnitParameterChanging, ParameterChanging) \
    X(OnUnitParameterChanged, ParameterChanged) \
    X(OnUnitNameChanging, NameChanging)         \
    X(OnUnitNameChanged, NameChanged)           \
    X(OnUnitTraced, Traced)                     \
    X(OnUnitRetraced, Retraced)                 \
    X(OnUnitUntraced, Untraced)                 \
    X(OnUnitBranched, Branched)                 \
    X(OnUnitUnbranched, Unbranched)             \
    X(OnUnitOperationStarted, OperationStarted) \
    X(OnUnitOperationCompleted, OperationCompleted)

#define TARNWELL_COMP_UNIT_PAIR_HOOKS(X)                     \
    X(OnUnitLinkAdded, LinkAdded, Second)                    \
    X(OnUnitLinkRemoved, LinkRemoved, Second)                \
    X(OnUnitChildAdded, ChildAdded, First)                   \
    X(OnUnitChildRemoved, ChildRemoved, First)               \
    X(OnUnitPartialAdded, PartialAdded, First)               \
    X(OnUnitPartialRemoved, PartialRemoved, First)           \
    X(OnUnitPartialActivating, PartialActivating, First)     \
    X(OnUnitPartialActivated, PartialActivated, First)       \
    X(OnUnitPartialDeactivating, PartialDeactivating, First) \
    X(OnUnitPartialDeactivated, PartialDeactivated, First)

// Declarations inside a class.
#define TARNWELL_COMP_DECLARE_UNIT_HOOK(Hook, Event) virtual void Hook(CompUnit& u);
#define TARNWELL_COMP_DECLARE_PAIR_HOOK(Hook, Event, Subject) virtual void Hook(CompUnit& first, CompUnit& second);
#define TARNWELL_COMP_DECLARE_UNIT_HOOKS                            \
    TARNWELL_COMP_UNIT_HOOKS(TARNWELL_COMP_DECLARE_UNIT_HOOK)       \
    TARNWELL_COMP_UNIT_PAIR_HOOKS(TARNWELL_COMP_DECLARE_PAIR_HOOK)

namespace Tarnwell::Lang::Computations {

// Which argument of a pair hook the event is about.
enum class CompHookSubject { First, Second };

}  // namespace Tarnwell::Lang::Computations
