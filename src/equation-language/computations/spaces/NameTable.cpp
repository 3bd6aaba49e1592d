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
    if (!map_.emplace(name, &unit).second) ThrowInvalidState();
    unit.tablePrev_ = last_;
    unit.tableNext_ = nullptr;
    if (last_) last_->tableNext_ = &unit;
    else first_ = &unit;
    last_ = &unit;
}

void NameTable::Remove(const std::string& name, CompSpace::Unit& unit) {
    auto it = map_.find(name);
    if (it == map_.end() || it->second != &unit) ThrowInvalidState();
    map_.erase(it);
    if (unit.tablePrev_) unit.tablePrev_->tableNext_ = unit.tableNext_;
    else first_ = unit.tableNext_;
    if (unit.tableNext_) unit.tableNext_->tablePrev_ = unit.tablePrev_;
    else last_ = unit.tablePrev_;
    unit.tablePrev_ = unit.tableNext_ = nullptr;
}

CompUnitEnumeratorPtr NameTable::GetEnumerator() const {
    if (!first_) return nullptr;
    return std::make_shared<TableEnumerator>(first_, [](CompSpace::Unit& u) { return u.tableNext_; });
}

}  // namespace Tarnwell::Lang::Computations
