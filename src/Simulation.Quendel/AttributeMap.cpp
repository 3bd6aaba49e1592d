#include "AttributeMap.h"

namespace Simulation::Quendel {

const AttributeMap& AttributeMap::Empty() {
    static const AttributeMap& empty = *new AttributeMap(std::make_shared<const Items>());
    return empty;
}

const std::any* AttributeMap::TryFind(const std::string& key) const {
    auto it = items_->find(key);
    return it == items_->end() ? nullptr : &it->second;
}

AttributeMap AttributeMap::Add(const std::string& key, std::any value) const {
    auto items = std::make_shared<Items>(*items_);
    (*items)[key] = std::move(value);
    return AttributeMap(std::move(items));
}

}  // namespace Simulation::Quendel
