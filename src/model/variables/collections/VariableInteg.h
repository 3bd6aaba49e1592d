#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "model/names/INamed.h"
#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

class VariableGraph;

// The variables of a graph or of a space. Each variable is filed in the context of its named
// item under a key of this collection's own, so one item carries one variable per graph and
// per space. Enumeration follows the name tree: a graph's collection walks it depth first
// from the project's root, descending into the name spaces that are spaces of the graph; a
// space's collection walks its own name space's subnames. The version changes at every
// addition and removal; an enumerator used after a change fails its consistency check.
class VariableInteg : public MemberEvents<Variable> {
public:
    // A graph's collection: walks the project's names from the system's root and sets the
    // registered flag of its members.
    explicit VariableInteg(VariableGraph& graph);
    // A space's collection: walks the subnames of item.
    VariableInteg(VariableGraph& graph, INameSpace& item);
    VariableInteg(const VariableInteg&) = delete;
    VariableInteg& operator=(const VariableInteg&) = delete;
    virtual ~VariableInteg() = default;

    int Count() const { return count_; }
    std::uint64_t Version() const { return version_; }
    // The variable filed for item, or null (also for a null item).
    Variable* Item(const INamed* item) const;

    class Enumerator {
    public:
        explicit Enumerator(const VariableInteg& owner);
        bool MoveNext();
        Variable* Current() const { return current_; }

    private:
        struct Frame {
            std::vector<INamed*> names;
            std::size_t next = 0;
        };
        void Push(INameSpace& space);

        const VariableInteg* owner_;
        std::uint64_t version_;
        std::vector<Frame> stack_;
        Variable* current_ = nullptr;
    };
    Enumerator GetEnumerator() const { return Enumerator(*this); }
    template <class F>
    void ForEach(F&& f) const {
        Enumerator e(*this);
        while (e.MoveNext()) f(*e.Current());
    }
    // Writes the enumeration from start on; std::out_of_range past the end.
    void CopyTo(std::span<Variable*> array, std::size_t start) const;

    // Raise the adding event, then file the member (std::invalid_argument when the item
    // holds a variable for this collection already).
    void CallVariableAdding(Variable& v);
    // Take the member out, then raise the removed event.
    void CallVariableRemoved(Variable& v);
    void CallVariableRangeAdding(VariableRange range);
    void CallVariableRangeRemoved(VariableRange range);

private:
    void Insert(Variable& v);
    void Erase(Variable& v);

    VariableGraph* graph_;
    INamed* root_;
    bool descends_;
    const void* key_;
    std::int32_t count_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace Tarnwell::Names::Variables
