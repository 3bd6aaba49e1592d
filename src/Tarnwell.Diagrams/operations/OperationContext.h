#pragma once
#include <string>
#include <unordered_map>

#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "Tarnwell.Diagrams/operations/OperationElementInfo.h"
#include "Tarnwell.Diagrams/operations/OperationLevel.h"

namespace Tarnwell::Diagrams::Operations {

// The map from ids to live elements for one project form. An element is active while it is
// loaded into a graph of the context, and referenced while some undoable operation names it or
// a child of it; the referenced entries hold the elements, so a removed node stays alive while an
// operation may bring it back. The context must outlive every undoable operation made in it:
// clear the action log before the context.
class OperationContext final : public IOperationContext {
public:
    explicit OperationContext(std::string id) : id_(std::move(id)) {}
    OperationContext(const OperationContext&) = delete;
    OperationContext& operator=(const OperationContext&) = delete;

    const std::string& Id() const { return id_; }
    const OperationElementDictionary& ActiveElements() const override { return activeDict_; }
    const OperationElementDictionary& ReferencedElements() const override { return referencedDict_; }
    const std::unordered_map<std::string, OperationElementInfo>& Infos() const { return infoDict_; }

    // A duplicate id is the dictionary's duplicate-key error.
    void AddActivity(const std::string& id, OperationElementPtr element) override;
    void RemoveActivity(const std::string& id) override;
    // Counts a reference of the element and keeps its ancestors referenced.
    void AddReference(const std::string& id, OperationElementPtr element) override;
    // An id without entry is the dictionary's missing-key error.
    void RemoveReference(const std::string& id) override;
    const OperationElementInfo* FindReference(const std::string& id) const override {
        auto it = infoDict_.find(id);
        return it == infoDict_.end() ? nullptr : &it->second;
    }
    // Walks every record once.
    bool HasStepsOf(const std::string& id) const override;
    void Reserve(std::size_t adding) override;
    void Clear();

private:
    std::string id_;
    OperationElementDictionary activeDict_;
    OperationElementDictionary referencedDict_;
    std::unordered_map<std::string, OperationElementInfo> infoDict_;
};

namespace OperationContextModule {

// Whether the element is active. At the outer level a missing element answers false; at the
// inner level it is the error "There is no active element %s".
bool checkActivity(OperationLevel level, const std::string& id, const IOperationContext& context);

// The element under the id, or the dictionary's missing-key error.
const OperationElementPtr& Find(const OperationElementDictionary& dictionary, const std::string& id);

}  // namespace OperationContextModule

}  // namespace Tarnwell::Diagrams::Operations
