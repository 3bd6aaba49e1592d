/*
 * Turns a model's lookup table into an equation term and into text. The results sit in a record
 * obtained from the table itself, and each has its own once flag, so asking for a text does not
 * build the term and concurrent callers share one result.
 */
#include "LookupTables.h"

#include <mutex>

#include "TableFuncTerm.h"
#include "TableTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "model/data/Table.h"

namespace Tarnwell::Lang::Computations::Terms::LookupTables {

namespace {

// What the equation language keeps with a table.
struct Forms {
    std::once_flag termOnce;
    CompTermPtr term;
    std::once_flag textOnce;
    std::string text;
    std::once_flag shortOnce;
    std::string shortText;
};

bool IsPiecewise(const Data::Table& table) {
    switch (table.Type()) {
    case Data::TableType::Linear: return false;
    case Data::TableType::Piecewise: return true;
    }
    ThrowInvalidState();
}

std::string Text(const Data::Table& table, std::int32_t count) {
    // The type is checked before emptiness, so an unknown type fails even for an empty table.
    const bool piecewise = IsPiecewise(table);
    if (table.IsEmpty()) return {};
    std::string text = TableTerm::ToString(table.X(), table.Y(), count);
    return piecewise ? "step (" + text + ")" : text;
}

}  // namespace

CompTermPtr ToTerm(const Data::Table& table) {
    const bool piecewise = IsPiecewise(table);
    if (table.IsEmpty()) return nullptr;
    Forms& forms = table.Derived<Forms>();
    // An exception inside call_once leaves the flag unset, so the next call tries again.
    std::call_once(forms.termOnce, [&] {
        CompTermPtr t = TableTerm::FromXY(table.X(), table.Y());
        forms.term = piecewise ? DiscreteTerm::Make(TableFuncTerm::Make(std::move(t), 0)) : std::move(t);
    });
    return forms.term;
}

std::string ToString(const Data::Table& table) {
    Forms& forms = table.Derived<Forms>();
    std::call_once(forms.textOnce, [&] { forms.text = Text(table, 0); });
    return forms.text;
}

std::string ToShortString(const Data::Table& table) {
    Forms& forms = table.Derived<Forms>();
    // With 64 as the count, 64 points print in full, while 65 print as the first 63, the dots and
    // the last.
    std::call_once(forms.shortOnce, [&] { forms.shortText = Text(table, 64); });
    return forms.shortText;
}

}  // namespace Tarnwell::Lang::Computations::Terms::LookupTables
