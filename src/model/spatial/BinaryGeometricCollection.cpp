#include "model/spatial/BinaryGeometricCollection.h"

#include <memory>
#include <stdexcept>

#include "model/spatial/BinaryGeometricLocatable.h"

namespace Tarnwell::Diagrams::Geometric {

namespace {

// The member's adapter, which the core owns, or null for an element that is no member.
BinaryGeometricLocatable* AdapterIn(TagDictionary& tags, const void* key) {
    auto it = tags.find(key);
    return it == tags.end() ? nullptr : std::any_cast<BinaryGeometricLocatable*>(it->second);
}

}  // namespace

BinaryGeometricCore::~BinaryGeometricCore() {
    for (IGeometric* g : Members()) Remove(*g);
}

void BinaryGeometricCore::Add(IGeometric& geometric, IBounded& bounded, std::any element) {
    TagDictionary& tags = geometric.Tags();
    if (tags.contains(LocatableKey())) throw std::invalid_argument("An item with the same key has already been added.");
    // One entry per member, the membership mark and the way to its adapter at once: a diagram
    // shown puts tens of thousands of members into two indices.
    auto adapter = std::make_unique<BinaryGeometricLocatable>(geometric, bounded, std::move(element));
    tags.emplace(LocatableKey(), adapter.get());
    try {
        adapter->Activate();
        allocation_.Add(*adapter);
    } catch (...) {
        adapter->Deactivate();
        tags.erase(LocatableKey());
        throw;
    }
    adapter.release();
}

bool BinaryGeometricCore::Remove(IGeometric& geometric) {
    TagDictionary& tags = geometric.Tags();
    std::unique_ptr<BinaryGeometricLocatable> adapter(AdapterIn(tags, LocatableKey()));
    if (!adapter) return false;
    adapter->Deactivate();
    tags.erase(LocatableKey());
    allocation_.Remove(*adapter);
    return true;
}

const std::any* BinaryGeometricCore::ElementOf(Locators::ILocatable& locatable) const {
    // Every item of the allocation is one of this core's adapters.
    return &static_cast<BinaryGeometricLocatable&>(locatable).Handle();
}

std::vector<IGeometric*> BinaryGeometricCore::Members() const {
    std::vector<IGeometric*> out;
    out.reserve(static_cast<std::size_t>(allocation_.Count()));
    // Every item of the allocation is one of this core's adapters.
    for (Locators::ILocatable* l : allocation_.Items()) out.push_back(&static_cast<BinaryGeometricLocatable*>(l)->Element());
    return out;
}

}  // namespace Tarnwell::Diagrams::Geometric
