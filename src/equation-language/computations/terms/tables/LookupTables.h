#pragma once
#include <string>

#include "equation-language/computations/CompTerm.h"

namespace Tarnwell::Data {
class Table;
}

// The equation forms of a model's lookup table: its term and its texts. Each is made on first use
// and kept with the table, which never changes.
namespace Tarnwell::Lang::Computations::Terms::LookupTables {

// None for an empty table; a linear table gives its table term, a piecewise one the discrete
// stepwise function of it. Any other type: InvalidOperationException.
CompTermPtr ToTerm(const Data::Table& table);
// The table's text ("" when empty), wrapped as step (...) for a piecewise table.
std::string ToString(const Data::Table& table);
// The same, with at most 63 leading points before ", ..." and the last one.
std::string ToShortString(const Data::Table& table);

}  // namespace Tarnwell::Lang::Computations::Terms::LookupTables
