/*
 * Keeps lookup and listing apart: a name leads to its unit through a short vector or, in a larger
 * table, a hash map, while the units themselves carry the doubly linked list that holds the order
 * of entry. Add and Remove check the index first and change the links last, so a refused call
 * leaves the list as it was.
 */
#include "NameTable.h"

#include <memory>

#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations {

namespace {
class TableEnumerator final : public CompUnitEnumerator {
public:
    TableEnumerator(CompSpace::Unit* first, CompSpace::Unit* (*next)(CompSpace::Unit&)) : next_(first), step_(next) {}
    bool MoveNext() override {
        current_ = next_;
        if (!current_) return false;
        // The successor is read before the current unit is handed out, so removing the current
        // unit, which clears its links, does not cut the walk short. The successor itself must
        // stay in the table until the next call.
        next_ = step_(*current_);
        return true;
    }
    CompUnit* Current() const override { return current_; }

private:
    CompSpace::Unit* next_;
    CompSpace::Unit* (*step_)(CompSpace::Unit&);
    CompSpace::Unit* current_ = nullptr;
};
}  // namespace

void NameTable::Add(const std::string& name, CompSpace::Unit& unit) {
    if (many_) {
        if (!many_->emplace(name, &unit).second) ThrowInvalidState();
    } else {
        if (Find(name)) ThrowInvalidState();
        if (few_.size() < Few) {
            few_.emplace_back(name, &unit);
        } else {
            // With eight names in the vector, the ninth moves them all into a map of nine. From
            // then on many_ decides every lookup, and removals do not bring the vector back.
            auto all = std::make_unique<std::unordered_map<std::string, CompSpace::Unit*>>();
            all->reserve(few_.size() + 1);
            for (const auto& [n, u] : few_) all->emplace(n, u);
            all->emplace(name, &unit);
            many_ = std::move(all);
            std::vector<std::pair<std::string, CompSpace::Unit*>>().swap(few_);
        }
    }
    unit.tablePrev_ = last_;
    unit.tableNext_ = nullptr;
    if (last_) last_->tableNext_ = &unit;
    else first_ = &unit;
    last_ = &unit;
}

void NameTable::Remove(const std::string& name, CompSpace::Unit& unit) {
    if (many_) {
        auto it = many_->find(name);
        // The unit must match as well as the name, so one unit cannot take out another's entry.
        if (it == many_->end() || it->second != &unit) ThrowInvalidState();
        many_->erase(it);
    } else {
        auto it = few_.begin();
        while (it != few_.end() && it->first != name) ++it;
        if (it == few_.end() || it->second != &unit) ThrowInvalidState();
        few_.erase(it);
    }
    if (unit.tablePrev_) unit.tablePrev_->tableNext_ = unit.tableNext_;
    else first_ = unit.tableNext_;
    if (unit.tableNext_) unit.tableNext_->tablePrev_ = unit.tablePrev_;
    else last_ = unit.tablePrev_;
    unit.tablePrev_ = unit.tableNext_ = nullptr;
}

CompUnitEnumeratorPtr NameTable::GetEnumerator() const {
    // An empty table gives null, not an empty enumerator, so callers must test for it.
    if (!first_) return nullptr;
    return std::make_shared<TableEnumerator>(first_, [](CompSpace::Unit& u) { return u.tableNext_; });
}

}  // namespace Tarnwell::Lang::Computations
