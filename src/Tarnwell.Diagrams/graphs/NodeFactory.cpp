/*
 * Builds nodes in two steps: a bare node from the kind's UnsafeCreate, then its contents, either
 * initial or copied from another node. It also keeps the process-wide map of factories by
 * qualified name, with one mutex held across each access to it.
 */
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"

#include <cassert>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "Tarnwell.Diagrams/graphs/Node.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/ids/Id.h"

namespace Tarnwell::Diagrams::Graphs {

NodePtr NodeFactory::Create() { return Create(Ids::Id::Gen()); }

NodePtr NodeFactory::Create(const std::string& id) {
    NodePtr node = UnsafeCreate(id);
    node->UnsafeInitContents();
    return node;
}

NodePtr NodeFactory::Copy(const Node& source) {
    assert(&source.Factory() == this && "a node is copied by the factory of its kind");
    NodePtr node = UnsafeCreate(Ids::Id::Gen());
    node->UnsafeCopyContents(source);
    return node;
}

namespace {

std::mutex registryLock;

// Built on the first call, so a registration made during static initialization finds the map
// ready. Callers hold registryLock while they use the reference.
std::unordered_map<std::string, std::shared_ptr<NodeFactory>>& Factories() {
    static std::unordered_map<std::string, std::shared_ptr<NodeFactory>> factories;
    return factories;
}

}  // namespace

void NodeRegistry::Add(std::shared_ptr<NodeFactory> factory) {
    // Read before the pointer is moved into the map, and before locking, so the virtual call runs
    // outside the lock.
    const std::string key = factory->QualifiedName();
    std::lock_guard lock(registryLock);
    if (!Factories().emplace(key, std::move(factory)).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
}

bool NodeRegistry::Contains(const std::string& qualifiedName) {
    std::lock_guard lock(registryLock);
    return Factories().count(qualifiedName) != 0;
}

std::shared_ptr<NodeFactory> NodeRegistry::Find(const std::string& qualifiedName) {
    std::lock_guard lock(registryLock);
    auto it = Factories().find(qualifiedName);
    return it == Factories().end() ? nullptr : it->second;
}

}  // namespace Tarnwell::Diagrams::Graphs
