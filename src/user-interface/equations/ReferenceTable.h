#pragma once
#include <array>

namespace Tarnwell::UI::Equations {

// The groups of the language reference, in the order the manual shows them.
enum class ReferenceGroup { TimeAndConstants, Mathematics, DelaysAndSmoothing, Lookups, RandomNumbers, Runs, Blocks, Resources };

// What a name gives its equation.
enum class ReferenceValue {
    Number,
    Integer,
    Logical,
    Table,
    Block,
    GeneratorBlock,
    Stream,
    Action,
    Queue,
    Facility,
    Storage,
    MatchChain,
    TimingStats,
    SamplingStats,
};

// One reserved name that the compiler gives a meaning: its text, group, value and a short
// example equation. Its forms and descriptions are the rows of the constructs list that start
// with the name; a name the list does not show carries its own English description (the source
// text of the "Reference" translation context), otherwise null.
struct ReferenceRow {
    const char* Name;
    ReferenceGroup Group;
    ReferenceValue Value;
    const char* Example;
    const char* Form = nullptr;
    const char* Description = nullptr;
};

inline constexpr int ReferenceRowCount = 136;

// Every reserved name with a meaning, grouped, in the order of the reference.
const std::array<ReferenceRow, ReferenceRowCount>& ReferenceRows();

// The English source texts of the groups and values ("Reference" context).
const char* ReferenceGroupTitle(ReferenceGroup group);
const char* ReferenceValueText(ReferenceValue value);

}  // namespace Tarnwell::UI::Equations
