/*
 * Keeps attributes in a shared map that is copied on each Add, so existing holders see no change.
 */
#include "AttributeMap.h"

namespace Simulation::Quendel {

const AttributeMap& AttributeMap::Empty() {
    // Never destroyed, so the reference stays valid during program exit.
    static const AttributeMap& empty = *new AttributeMap(nullptr);
    return empty;
}

const std::any* AttributeMap::TryFind(const std::string& key) const {
    if (!items_) return nullptr;
    auto it = items_->find(key);
    return it == items_->end() ? nullptr : &it->second;
}

AttributeMap AttributeMap::Add(const std::string& key, std::any value) const {
    auto items = items_ ? std::make_shared<Items>(*items_) : std::make_shared<Items>();
    (*items)[key] = std::move(value);
    return AttributeMap(std::move(items));
}

}  // namespace Simulation::Quendel
