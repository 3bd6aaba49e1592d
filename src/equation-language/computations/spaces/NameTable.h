#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "CompSpace.h"

namespace Tarnwell::Lang::Computations {

// The name table of a space: units by exact, case-sensitive name, enumerated in the order they
// entered.
class NameTable {
public:
    NameTable() = default;
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(map_.size()); }
    CompSpace::Unit* Find(const std::string& name) const {
        auto it = map_.find(name);
        return it == map_.end() ? nullptr : it->second;
    }
    bool Contains(const std::string& name) const { return map_.count(name) != 0; }
    void Add(const std::string& name, CompSpace::Unit& unit);
    void Remove(const std::string& name, CompSpace::Unit& unit);
    CompUnitEnumeratorPtr GetEnumerator() const;

private:
    std::unordered_map<std::string, CompSpace::Unit*> map_;
    CompSpace::Unit* first_ = nullptr;
    CompSpace::Unit* last_ = nullptr;
};

// A unit entered under its name in a name table: its space's, or another space's that made it.
class TableUnit : public CompSpace::Unit {
public:
    std::string Name() const override { return name_; }

protected:
    TableUnit(CompSpace& space, NameTable& table, std::string name)
        : CompSpace::Unit(space), name_(std::move(name)), table_(&table) {}
    void AddToTable() override { table_->Add(name_, *this); }
    void RemoveFromTable() override { table_->Remove(name_, *this); }

private:
    std::string name_;
    NameTable* table_;
};

}  // namespace Tarnwell::Lang::Computations
