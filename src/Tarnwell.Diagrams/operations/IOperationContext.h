#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Tarnwell.Diagrams/operations/IOperationElement.h"
#include "Tarnwell.Diagrams/operations/OperationElementInfo.h"

namespace Tarnwell::Diagrams::Operations {

using OperationElementPtr = std::shared_ptr<IOperationElement>;

// Hashing and comparing ids in any string form, so that a look-up copies none.
struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};
struct IdEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// A read-only map from ids to elements.
class OperationElementDictionary {
public:
    virtual ~OperationElementDictionary() = default;
    // The element under the id; null when there is none.
    virtual const OperationElementPtr* Find(std::string_view id) const = 0;
    virtual std::size_t size() const = 0;
    // Every entry once, in no particular order; the dictionary must not change meanwhile.
    virtual void ForEach(const std::function<void(const std::string&, const OperationElementPtr&)>& visit) const = 0;

    bool empty() const { return size() == 0; }
    std::size_t count(std::string_view id) const { return Find(id) ? 1 : 0; }
    // The element under the id, or the dictionary's missing-key error.
    const OperationElementPtr& at(std::string_view id) const;
};

// The dictionary over a map of its own.
class OperationElementMap final : public OperationElementDictionary {
public:
    const OperationElementPtr* Find(std::string_view id) const override {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    }
    std::size_t size() const override { return map.size(); }
    void ForEach(const std::function<void(const std::string&, const OperationElementPtr&)>& visit) const override {
        for (const auto& [id, element] : map) visit(id, element);
    }
    std::unordered_map<std::string, OperationElementPtr, IdHash, IdEqual> map;
};

// The map from ids to live elements through which undoable operations reach graphs and nodes.
// The context holds the elements it maps, so a removed node stays alive while an operation
// may still need it.
class IOperationContext {
public:
    virtual ~IOperationContext() = default;
    virtual const OperationElementDictionary& ActiveElements() const = 0;
    virtual const OperationElementDictionary& ReferencedElements() const = 0;
    virtual void AddActivity(const std::string& id, OperationElementPtr element) = 0;
    virtual void RemoveActivity(const std::string& id) = 0;
    virtual void AddReference(const std::string& id, OperationElementPtr element) = 0;
    virtual void RemoveReference(const std::string& id) = 0;
    // A loaded element's registration: a reference of its own, then its activity.
    virtual void Register(const std::string& id, OperationElementPtr element) {
        AddReference(id, element);
        AddActivity(id, std::move(element));
    }
    // The record of the element of that id while it is referenced (by an undo step, or by its own
    // registration while active), with the parent it was referenced under; none otherwise.
    virtual std::optional<OperationElementInfo> FindReference(const std::string& id) const = 0;
    // Whether an undo step refers to the element of that id or to one below it: whether it is
    // referenced beyond the registrations of itself and its descendants while they are active.
    virtual bool HasStepsOf(const std::string& id) const = 0;
    // Room for that many more elements, about to be added as one range.
    virtual void Reserve(std::size_t adding) { (void)adding; }
};

}  // namespace Tarnwell::Diagrams::Operations
