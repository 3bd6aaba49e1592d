#pragma once
#include <string>

#include "NameTable.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Spaces {

// The visible names of a space of hidden units: they resolve in the space's owner. The space's
// own units are its hidden ones, listed before those of its ancestors.
class OwnerUnitMap final : public CompUnitMap {
public:
    OwnerUnitMap(CompSpace& space, const NameTable& hidden) : space_(&space), hidden_(&hidden) {}
    std::int32_t Count() const override { return hidden_->Count() + space_->Parent()->Units().Count(); }
    CompUnit* Item(const std::string& name) const override { return space_->Owner()->Units().Item(name); }
    bool Contains(const std::string& name) const override { return space_->Owner()->Units().Contains(name); }
    CompUnit* Resolve(const std::string& name) override { return space_->Owner()->Units().Resolve(name); }
    // A path goes on as it is: printing it here only for the owner to parse it again costs a
    // parse per name of every compile.
    CompUnit* Item(const Names::NamePath& path) const override { return space_->Owner()->Units().Item(path); }
    CompUnit* Resolve(const Names::NamePath& path) override { return space_->Owner()->Units().Resolve(path); }
    CompUnit* Allocate(const std::string& name) override { return space_->Owner()->Units().Allocate(name); }
    CompUnitEnumeratorPtr GetSubEnumerator() const override { return hidden_->GetEnumerator(); }
    CompUnitEnumeratorPtr GetEnumerator() const override {
        return std::make_shared<CompSpace::UnitEnumerator>(*space_);
    }
    using CompUnitMap::Item;
    using CompUnitMap::Resolve;

private:
    CompSpace* space_;
    const NameTable* hidden_;
};

// The hidden units of a space S over a name table, each name asked for once: a second request
// fails until the unit has been removed. New units are U (space, name).
template <typename S, typename U>
class OnceHiddenUnitMap final : public CompUnitMap {
public:
    OnceHiddenUnitMap(S& space, NameTable& table) : space_(&space), table_(&table) {}
    std::int32_t Count() const override { return table_->Count(); }
    CompUnit* Item(const std::string& name) const override { return table_->Find(name); }
    bool Contains(const std::string& name) const override { return table_->Contains(name); }
    CompUnit* Resolve(const std::string& name) override { return Allocate(name); }
    CompUnit* Allocate(const std::string& name) override {
        if (table_->Contains(name))
            throw InvalidOperationException("Hidden unit " + name + " cannot be allocated or resolved twice!");
        U* u = space_->System()->template MakeUnit<U>(*space_, name);
        u->Create();
        return u;
    }
    CompUnitEnumeratorPtr GetSubEnumerator() const override { return table_->GetEnumerator(); }
    CompUnitEnumeratorPtr GetEnumerator() const override { return table_->GetEnumerator(); }
    using CompUnitMap::Item;
    using CompUnitMap::Resolve;

private:
    S* space_;
    NameTable* table_;
};

}  // namespace Tarnwell::Lang::Computations::Spaces
