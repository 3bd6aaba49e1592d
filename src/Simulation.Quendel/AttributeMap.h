#pragma once
#include <any>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace Simulation::Quendel {

// An immutable map from attribute names to values of any type: the value that the transacts of
// translated models carry. Copies share the map; adding makes a new one.
class AttributeMap {
public:
    // The one shared empty map.
    static const AttributeMap& Empty();

    std::size_t Count() const { return items_ ? items_->size() : 0; }
    // The value of the key, or null.
    const std::any* TryFind(const std::string& key) const;
    // A new map with the key set to value.
    AttributeMap Add(const std::string& key, std::any value) const;

    // True when both share one map.
    bool SameAs(const AttributeMap& other) const { return items_ == other.items_; }

private:
    using Items = std::map<std::string, std::any, std::less<>>;
    explicit AttributeMap(std::shared_ptr<const Items> items) : items_(std::move(items)) {}
    // Null for the empty map: transacts copy their map often, and copies of the empty one then
    // touch no shared count.
    std::shared_ptr<const Items> items_;
};

}  // namespace Simulation::Quendel
