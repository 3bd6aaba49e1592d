#pragma once
#include <compare>
#include <cstddef>
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/relations/RelationType.h"

namespace Tarnwell::Diagrams::Graphs {

// The cardinality of a relation read from source to target, with its type and its qualified
// name. Copies share one immutable record. Descriptors are equal when case, type and name
// (ordinally) are; they order by case, then type, then name.
class RelationDescriptor {
public:
    enum class Case { OneToOne = 0, OneToMany = 1, ManyToOne = 2, ManyToMany = 3 };

    RelationDescriptor(Case c, RelationType type, std::string name);
    static RelationDescriptor OneToOne(RelationType type, std::string name) {
        return {Case::OneToOne, type, std::move(name)};
    }
    static RelationDescriptor OneToMany(RelationType type, std::string name) {
        return {Case::OneToMany, type, std::move(name)};
    }
    static RelationDescriptor ManyToOne(RelationType type, std::string name) {
        return {Case::ManyToOne, type, std::move(name)};
    }
    static RelationDescriptor ManyToMany(RelationType type, std::string name) {
        return {Case::ManyToMany, type, std::move(name)};
    }

    Case Cardinality() const { return data_->cardinality; }
    RelationType Type() const { return data_->type; }
    const std::string& Name() const { return data_->name; }
    std::size_t Hash() const { return data_->hash; }

    friend bool operator==(const RelationDescriptor& a, const RelationDescriptor& b) {
        return a.data_ == b.data_ || (a.data_->cardinality == b.data_->cardinality &&
                                      a.data_->type == b.data_->type && a.data_->name == b.data_->name);
    }
    friend std::strong_ordering operator<=>(const RelationDescriptor& a, const RelationDescriptor& b);

    // "OneToMany (Composition, name)".
    std::string ToString() const;

private:
    struct Data {
        Case cardinality;
        RelationType type;
        std::string name;
        std::size_t hash;
    };
    std::shared_ptr<const Data> data_;
};

}  // namespace Tarnwell::Diagrams::Graphs
