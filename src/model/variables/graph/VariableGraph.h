#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "model/names/INamed.h"
#include "model/variables/graph/OwnedSet.h"
#include "model/variables/graph/VariableContainer.h"

namespace Tarnwell::Names::Variables {

class VariableSpace;
class VariableSystemProjector;
using VariableSpaceInteg = KeyedCollection<VariableSpace>;

// The common base of the variable system (the whole model) and of a domain (a sub-model): it
// owns its spaces and keeps every space, variable and argument of it in keyed collections.
// Made with New (two phases).
class VariableGraph : public VariableContainer {
public:
    ~VariableGraph() override;
    virtual void Construct();

    INamed& Named() const { return *item_; }
    VariableSpaceInteg& Spaces() const;
    virtual std::unique_ptr<VariableSpaceInteg> CreateSpaces();
    virtual std::unique_ptr<VariableInteg> CreateVariables();
    virtual std::unique_ptr<VariableArgumentInteg> CreateArguments();

    virtual VariableSystemProjector* Projector() = 0;
    virtual bool IsDefined() const = 0;
    virtual bool IsResolved() const = 0;

    VariableSpace& AllocateSpace(INameSpace& item);
    VariableSpace& AddSpace(std::unique_ptr<VariableSpace> space);
    std::vector<VariableSpace*> AddSpaceRange(std::vector<std::unique_ptr<VariableSpace>> spaces);
    void RemoveSpace(VariableSpace& space);
    void RemoveSpaceRange(VariableSpaceRange spaces);
    // Clears the allocated flags and removes the spaces that nothing references.
    void DeallocateSpaceRange(VariableSpaceRange spaces);

    virtual void OnSpaceResolvedChanged(VariableSpace& s);
    virtual void OnSpaceDefinedChanged(VariableSpace& s);
    virtual void OnSpaceReferencedChanged(VariableSpace& s);
    virtual void OnSpaceCompleteChanged(VariableSpace& s);
    virtual void OnSpaceDegeneratedChanged(VariableSpace& s);
    virtual void OnSpaceRenamed(VariableSpace& s);
    virtual void OnSpaceAdding(VariableSpace& s);
    virtual void OnSpaceAdded(VariableSpace& s);
    virtual void OnSpaceRemoving(VariableSpace& s);
    virtual void OnSpaceRemoved(VariableSpace& s);
    virtual void OnSpaceRangeAdding(VariableSpaceRange r);
    virtual void OnSpaceRangeAdded(VariableSpaceRange r);
    virtual void OnSpaceRangeRemoving(VariableSpaceRange r);
    virtual void OnSpaceRangeRemoved(VariableSpaceRange r);
    virtual void OnSpaceIncluding(VariableSpace& s);
    virtual void OnSpaceIncluded(VariableSpace& s);
    virtual void OnSpaceExcluding(VariableSpace& s);
    virtual void OnSpaceExcluded(VariableSpace& s);
    virtual void OnSpaceRangeIncluding(VariableSpaceRange r);
    virtual void OnSpaceRangeIncluded(VariableSpaceRange r);
    virtual void OnSpaceRangeExcluding(VariableSpaceRange r);
    virtual void OnSpaceRangeExcluded(VariableSpaceRange r);
    virtual std::unique_ptr<VariableSpace> CreateSpace(INameSpace& item) = 0;

protected:
    // system: the owning system, or null when this graph is the system itself.
    VariableGraph(VariableSystem* system, INamed& item);

private:
    INamed* item_;
    std::unique_ptr<VariableSpaceInteg> spaces_;
    OwnedSet<VariableSpace> owned_;
};

}  // namespace Tarnwell::Names::Variables
