#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/variables/facets/Parametric.h"
#include "model/variables/graph/VariablePeriod.h"

// The dependency facet: which variables a variable reads and which read it, per pair of
// periods, and the names it reads that have no variable (phantoms), which disconnect it.
namespace Tarnwell::Names::Variables {

class PhantomVariable;

class DependentArgument : public ParametricArgument {
public:
    using ParametricArgument::ParametricArgument;
};

class DependentVariable : public ParametricVariable {
public:
    // The variables one variable reads, or that read it, in one cell of the period grid.
    class SubCollection {
    public:
        explicit SubCollection(DependentVariable& owner) : owner_(&owner) {}
        SubCollection(const SubCollection&) = delete;
        SubCollection& operator=(const SubCollection&) = delete;

        DependentVariable& Owner() const { return *owner_; }
        int Count() const { return members_ ? static_cast<int>(members_->list.size()) : 0; }
        bool Contains(const Variable& v) const { return members_ && members_->Find(&v) >= 0; }
        // The members in the order of their addition (a removal moves the last one into the gap).
        std::span<Variable* const> Members() const;
        void CopyTo(std::span<Variable*> array, std::size_t start) const;

        void OnVariableAdding(Variable& v) { channel_.Raise(MemberEvent::Adding, &v); }
        void OnVariableAdded(Variable& v) { channel_.Raise(MemberEvent::Added, &v); }
        void OnVariableRemoving(Variable& v) { channel_.Raise(MemberEvent::Removing, &v); }
        void OnVariableRemoved(Variable& v) { channel_.Raise(MemberEvent::Removed, &v); }
        void PrepareAdd(Variable& v);
        void Remove(Variable& v);
        // Adding, Added, Removing or Removed.
        Events::Subscription Subscribe(MemberEvent kind, std::function<void(VariableEventArgs&)> fn) {
            return channel_.Subscribe(kind, std::move(fn));
        }

    private:
        struct Set {
            // Most variables read or are read by a few others: a list that short is searched,
            // and its positions are indexed only once it grows past Small.
            static constexpr std::size_t Small = 16;
            std::vector<Variable*> list;
            // The position of every member while the list is longer than Small, else empty.
            std::unordered_map<const Variable*, std::size_t> index;
            // The position of v in the list, or -1.
            std::ptrdiff_t Find(const Variable* v) const;
        };
        DependentVariable* owner_;
        std::unique_ptr<Set> members_;
        VariableEventChannel channel_;
    };

    DependentVariable(VariableSpace* space, INamed* item);
    ~DependentVariable() override;

    // The index of the per-period flag arrays: period 2 has index 0, 0 has 1, 1 has 2, 3 has
    // 3; std::invalid_argument for any other value.
    static int GetPeriodIndex(VariablePeriod period);
    // The grid index of a reading or a read period: 2 to 0, 0 to 1, 1 to 2; period 3 has no
    // cell and is std::invalid_argument.
    static int GetInputPeriodIndex(VariablePeriod period);
    static int GetOutputPeriodIndex(VariablePeriod period);

    // References between variables, counted per grid cell (input index, output index).
    void AddInputRef(int input, int output, DependentVariable& variable);
    void RemoveInputRef(int input, int output, DependentVariable& variable);
    std::int32_t InputRefCount(int input, int output, const Variable& variable) const;
    // References to a name that has no variable; the first disconnects the variable, the last
    // connects it again. Only a variable that is active for references records them.
    void AddPhantomRef(int input, int output, const NamePathPtr& name);
    void RemovePhantomRef(int input, int output, const NamePathPtr& name);
    std::int32_t PhantomRefCount(int input, int output, const NamePathPtr& name) const;
    PhantomVariable* Phantom(int input, int output, const NamePathPtr& name) const;

    // The variables (and phantoms) this variable reads, and the variables that read it.
    SubCollection& Inputs(int input, int output);
    SubCollection& Dependents(int input, int output);

    bool IsConnected() const override { return disconnection_ == 0; }
    std::int32_t DisconnectionCount() const { return disconnection_; }
    void IncDisconnection();
    void DecDisconnection();
    bool IsActiveForReferences() const { return activeForReferences_; }

    // Drops every phantom reference (the variable connects again) and stops recording them.
    void OnDeactivated() override;

private:
    struct PathHash {
        std::size_t operator()(const NamePathPtr& p) const { return p ? p->Hash() : 0; }
    };
    struct PathEqual {
        bool operator()(const NamePathPtr& a, const NamePathPtr& b) const { return NamePath::Equals(a, b); }
    };
    struct PhantomEntry {
        std::int32_t count = 0;
        std::unique_ptr<PhantomVariable> phantom;
    };
    // The references to each variable read from one cell, counted. A variable reads a few
    // others: up to Few are kept in a row and searched there, and a hash is made only past them.
    class InputCell {
    public:
        // The count of v's references, or null while it has none.
        std::int32_t* Find(const Variable* v);
        const std::int32_t* Find(const Variable* v) const { return const_cast<InputCell*>(this)->Find(v); }
        // The first reference to v.
        void Add(const Variable* v);
        // v's last reference gone.
        void Erase(const Variable* v);

    private:
        static constexpr std::size_t Few = 8;
        std::vector<std::pair<const Variable*, std::int32_t>> few_;
        std::unique_ptr<std::unordered_map<const Variable*, std::int32_t>> many_;
    };
    using PhantomCell = std::unordered_map<NamePathPtr, PhantomEntry, PathHash, PathEqual>;
    // What one cell of the period grid holds, made on the first reference from or to the
    // variable in it: a variable reads and is read in one or two of the nine cells, and a table
    // of all nine for each variable of a large model would stay almost empty.
    struct GridCell {
        std::uint8_t cell = 0;
        std::unique_ptr<InputCell> inputRefs;
        std::unique_ptr<PhantomCell> phantomRefs;
        std::unique_ptr<SubCollection> inputs;
        std::unique_ptr<SubCollection> dependents;
    };
    static std::size_t Cell(int input, int output);
    const GridCell* FindCell(std::size_t c) const;
    GridCell& CellOf(std::size_t c);

    std::vector<GridCell> grids_;
    std::int32_t disconnection_ = 0;
    bool activeForReferences_ = true;
};

class DependentSpace : public ParametricSpace {
public:
    using ParametricSpace::ParametricSpace;
};

class DependentDomain : public ParametricDomain {
public:
    using ParametricDomain::ParametricDomain;
};

class DependentSystem : public ParametricSystem {
public:
    using ParametricSystem::ParametricSystem;
};

}  // namespace Tarnwell::Names::Variables
