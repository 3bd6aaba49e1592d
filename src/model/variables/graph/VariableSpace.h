#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "model/names/INamed.h"
#include "model/names/NamePath.h"
#include "model/variables/graph/OwnedSet.h"
#include "model/variables/graph/VariableContainer.h"

namespace Tarnwell::Names::Variables {

class VariableGraph;
class VariableSpaceProjector;
class VariableSpacePart;

// What a named item of a space becomes: a nested space (of the graph) or a variable.
using SpaceItem = std::variant<std::monostate, VariableSpace*, Variable*>;
using NewSpaceItem = std::variant<std::unique_ptr<VariableSpace>, std::unique_ptr<Variable>>;
struct SpaceItems {
    std::vector<VariableSpace*> Spaces;
    std::vector<Variable*> Members;
};
struct NewSpaceItems {
    std::vector<std::unique_ptr<VariableSpace>> Spaces;
    std::vector<std::unique_ptr<Variable>> Members;
};

// The variables of one name space of the project (a diagram, or the project itself). A space
// owns its variables; its graph owns the space. Made with New (two phases).
class VariableSpace : public VariableContainer {
public:
    VariableSpace(VariableGraph& graph, INameSpace& item);
    ~VariableSpace() override;
    // Second phase of construction: makes the collections through the factories.
    virtual void Construct();

    VariableGraph& Graph() const { return *graph_; }
    INameSpace& Named() const { return *item_; }
    virtual std::unique_ptr<VariableInteg> CreateVariables();
    virtual std::unique_ptr<VariableArgumentInteg> CreateArguments();

    virtual VariableSpace* Principal() = 0;
    virtual VariableSpacePart* Partial() = 0;
    virtual VariableSpaceProjector* Projector() = 0;
    virtual bool IsResolved() const = 0;
    virtual bool IsDefined() const = 0;
    virtual const NamePathPtr& Name() const = 0;

    bool IsIncluded() const { return included_; }
    bool IsAllocated() const { return allocated_; }
    void SetIncluded(bool v) { included_ = v; }
    void SetAllocated(bool v) { allocated_ = v; }

    // A nested name space becomes a space of the graph, any other item a variable of this space.
    NewSpaceItem CreateItem(INamed& item);
    SpaceItem GetItem(INamed& item) const;
    SpaceItem AllocateItem(INamed& item);
    NewSpaceItems CreateItemRange(std::span<INamed* const> items);
    SpaceItems GetItemRange(std::span<INamed* const> items) const;
    SpaceItems AllocateItemRange(std::span<INamed* const> items);
    Variable& AddVariable(std::unique_ptr<Variable> variable);
    std::vector<Variable*> AddVariableRange(std::vector<std::unique_ptr<Variable>> variables);
    void RemoveVariable(Variable& variable);
    void RemoveVariableRange(VariableRange variables);
    // Clears the allocated flags and removes the variables that nothing references.
    void DeallocateVariableRange(VariableRange variables);
    std::string ToString() const { return NamePath::ToString(Name()); }

    virtual void OnIncluding();
    virtual void OnExcluding();
    virtual void OnIncluded();
    virtual void OnExcluded();
    virtual void OnNameChanged();
    // Each forwards the change to the graph while the space is registered there.
    void OnResolvedChanged() override;
    void OnDefinedChanged() override;
    void OnReferencedChanged() override;
    void OnCompleteChanged() override;
    void OnDegeneratedChanged() override;
    virtual std::unique_ptr<Variable> CreateVariable(INamed& item) = 0;

private:
    VariableGraph* graph_;
    INameSpace* item_;
    OwnedSet<Variable> owned_;
    bool included_ = false;
    bool allocated_ = false;
};

}  // namespace Tarnwell::Names::Variables
