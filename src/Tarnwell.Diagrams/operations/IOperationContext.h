#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "Tarnwell.Diagrams/operations/IOperationElement.h"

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
};

}  // namespace Tarnwell::Diagrams::Operations
