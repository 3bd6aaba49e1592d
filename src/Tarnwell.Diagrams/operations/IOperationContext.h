#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "Tarnwell.Diagrams/operations/IOperationElement.h"
#include "Tarnwell.Diagrams/operations/OperationElementInfo.h"

namespace Tarnwell::Diagrams::Operations {

using OperationElementPtr = std::shared_ptr<IOperationElement>;
using OperationElementDictionary = std::unordered_map<std::string, OperationElementPtr>;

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
    // The record of the element of that id while it is referenced (by an undo step, or by its own
    // registration while active), with the parent it was referenced under; null otherwise.
    virtual const OperationElementInfo* FindReference(const std::string& id) const = 0;
    // Whether an undo step refers to the element of that id or to one below it: whether it is
    // referenced beyond the registrations of itself and its descendants while they are active.
    virtual bool HasStepsOf(const std::string& id) const = 0;
    // Room for that many more elements, about to be added as one range.
    virtual void Reserve(std::size_t adding) { (void)adding; }
};

}  // namespace Tarnwell::Diagrams::Operations
