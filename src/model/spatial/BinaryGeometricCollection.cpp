#include "model/spatial/BinaryGeometricCollection.h"

#include <stdexcept>

#include "model/spatial/BinaryGeometricLocatable.h"

namespace Tarnwell::Diagrams::Geometric {

using Adapter = std::shared_ptr<BinaryGeometricLocatable>;

BinaryGeometricCore::~BinaryGeometricCore() {
    for (IGeometric* g : Members()) Remove(*g);
}

void BinaryGeometricCore::Add(IGeometric& geometric, IBounded& bounded, std::any element) {
    TagDictionary& tags = geometric.Tags();
    if (tags.contains(ElementKey())) throw std::invalid_argument("An item with the same key has already been added.");
    auto adapter = std::make_shared<BinaryGeometricLocatable>(geometric, bounded, std::move(element));
    // The membership mark; the handle itself lives in the adapter.
    tags.emplace(ElementKey(), std::any());
    tags.emplace(LocatableKey(), adapter);
    adapter->Activate();
    try {
        allocation_.Add(*adapter);
    } catch (...) {
        adapter->Deactivate();
        tags.erase(ElementKey());
        tags.erase(LocatableKey());
        throw;
    }
}

bool BinaryGeometricCore::Remove(IGeometric& geometric) {
    TagDictionary& tags = geometric.Tags();
    if (!tags.contains(ElementKey())) return false;
    Adapter adapter = std::any_cast<Adapter>(tags.at(LocatableKey()));
    adapter->Deactivate();
    tags.erase(ElementKey());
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
