#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "equation-language/computations/CompExpr.h"
#include "equation-language/computations/CompLevel.h"

namespace Tarnwell::Lang::Computations {
class CompSpace;
class CompSubSpace;
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Terms {

// The kinds of space that expansions of precompiled terms create.
enum class HiddenSpaceKind { Appendant, Dependent, Calculable, Delayed, Discrete, Singular, Transact, DelayedTransact };

// A new hidden space of that kind under parent (owned by the parent's owner), kept by the system.
CompSubSpace& MakeHiddenSpace(HiddenSpaceKind kind, CompSpace& parent, std::string name);

// The numbering of one precompiled term class's spaces: its space kind, its name prefix and its
// counter, which starts at 0 when the program starts and only grows. Used on the editing thread.
class ExpansionClass {
public:
    ExpansionClass(HiddenSpaceKind kind, std::string prefix) : kind_(kind), prefix_(std::move(prefix)) {}
    ExpansionClass(const ExpansionClass&) = delete;
    ExpansionClass& operator=(const ExpansionClass&) = delete;

    HiddenSpaceKind Kind() const { return kind_; }
    const std::string& Prefix() const { return prefix_; }
    std::int64_t Counter() const { return counter_; }

    // The prefix, the counter's value and ")"; the counter moves on by one.
    std::string TakeName();
    // A new space of the class's kind under u's space, named by TakeName.
    CompSubSpace& OpenSpace(CompUnit& u);

private:
    HiddenSpaceKind kind_;
    std::string prefix_;
    std::int64_t counter_ = 0;
};

enum class ExpansionMode {
    // The hidden unit gets the expression.
    Dynamic,
    // The hidden unit refers to its own initial unit, which computes the expression: the value is
    // fixed at the start of a run.
    Initial,
};

// Levels an expansion sets before the expression: on the hidden unit (Iterant pins it to the
// iterations) and on the hidden unit's initial unit. None leaves a level as it is.
struct ExpansionLevels {
    CompLevel Hidden = CompLevel::None;
    CompLevel Initial = CompLevel::None;
};

// The expansion of a precompiled term inside unit u: a new numbered space of cls under u's space,
// its hidden unit "(value)" made an input of u, the levels set, then the raw expression (e, or
// in Initial mode a reference to the hidden unit's initial unit carrying e; none when e is
// absent). Returns a reference term to the hidden unit.
CompTermPtr Expand(CompUnit& u, ExpansionClass& cls, ExpansionMode mode, const CompExprPtr& e,
                   ExpansionLevels levels = {});

// Makes the hidden unit's expression once the unit is an input of u and its levels are set; it may
// allocate further hidden units in the space and set their expressions.
using ExpansionMaker = std::function<CompExprPtr(CompSubSpace& space, CompUnit& hidden)>;

// As Expand, with the expression made by make.
CompTermPtr ExpandWith(CompUnit& u, ExpansionClass& cls, ExpansionMode mode, const ExpansionMaker& make,
                       ExpansionLevels levels = {});

}  // namespace Tarnwell::Lang::Computations::Terms
