#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CompSpace.h"

namespace Tarnwell::Lang::Computations {

// The name table of a space: units by exact, case-sensitive name, enumerated in the order they
// entered.
class NameTable {
public:
    NameTable() = default;
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(many_ ? many_->size() : few_.size()); }
    CompSpace::Unit* Find(const std::string& name) const {
        if (many_) {
            auto it = many_->find(name);
            return it == many_->end() ? nullptr : it->second;
        }
        for (const auto& [n, unit] : few_)
            if (n == name) return unit;
        return nullptr;
    }
    bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    void Add(const std::string& name, CompSpace::Unit& unit);
    void Remove(const std::string& name, CompSpace::Unit& unit);
    CompUnitEnumeratorPtr GetEnumerator() const;

private:
    // Most tables hold a name or two (a model has one per variable's hidden space): up to Few
    // names are searched in a row, and a hash is built only for a table that grows past them.
    static constexpr std::size_t Few = 8;
    std::vector<std::pair<std::string, CompSpace::Unit*>> few_;
    std::unique_ptr<std::unordered_map<std::string, CompSpace::Unit*>> many_;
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
