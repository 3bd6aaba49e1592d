/*
 * Records which variables a variable reads, as counted references in a 3 by 3 grid of period
 * pairs. The first reference in a cell puts the read variable into this one's inputs and this one
 * into the other's dependents; the last removal takes both out, and the references in between just
 * move a count. A name without a variable gets a phantom, which its entry owns and the inputs
 * list, and which adds one to the disconnection count. Deactivation drops the phantoms and ends
 * their recording.
 */
#include "model/variables/facets/Dependent.h"

#include <stdexcept>

#include "model/variables/facets/PhantomVariable.h"
#include "model/variables/graph/Check.h"

namespace Tarnwell::Names::Variables {

// The span points into the list itself, so adding or removing a member can invalidate it.
std::span<Variable* const> DependentVariable::SubCollection::Members() const {
    if (!members_) return {};
    return members_->list;
}

// Copies until the array is full and then throws, leaving what it has written. With 3 members, an
// array of 4 and start 2, slots 2 and 3 are filled before the exception.
void DependentVariable::SubCollection::CopyTo(std::span<Variable*> array, std::size_t start) const {
    std::size_t i = start;
    for (Variable* v : Members()) {
        if (i >= array.size()) throw std::out_of_range("Index was outside the bounds of the array.");
        array[i++] = v;
    }
}

std::ptrdiff_t DependentVariable::SubCollection::Set::Find(const Variable* v) const {
    if (list.size() <= Small) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == v) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    auto it = index.find(v);
    return it == index.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

// Throws on a duplicate before the list changes. Callers raise the Adding and Added events
// themselves, around this call.
void DependentVariable::SubCollection::PrepareAdd(Variable& v) {
    if (!members_) members_ = std::make_unique<Set>();
    Set& s = *members_;
    if (s.Find(&v) >= 0) throw std::invalid_argument("An item with the same key has already been added.");
    s.list.push_back(&v);
    if (s.list.size() <= Set::Small) return;
    // The 17th member is the first to need the index, so all 17 positions are entered at once;
    // from the 18th on, the new one is enough.
    if (s.list.size() == Set::Small + 1) {
        s.index.clear();
        for (std::size_t i = 0; i < s.list.size(); ++i) s.index.emplace(s.list[i], i);
    } else {
        s.index.emplace(&v, s.list.size() - 1);
    }
}

void DependentVariable::SubCollection::Remove(Variable& v) {
    if (!members_) return;
    Set& s = *members_;
    const std::ptrdiff_t found = s.Find(&v);
    if (found < 0) return;
    const auto at = static_cast<std::size_t>(found);
    // Taken before the list shrinks, because it tells whether the index is filled now.
    const bool indexed = s.list.size() > Set::Small;
    auto& list = s.list;
    if (indexed) s.index.erase(&v);
    // The last member fills the gap, so no other position changes: removing a from [a, b, c]
    // leaves [c, b], and c is indexed anew at 0.
    if (at + 1 != list.size()) {
        list[at] = list.back();
        if (indexed) s.index[list[at]] = at;
    }
    list.pop_back();
    // Going from 17 to 16 members, Find returns to scanning the list, so the positions would no
    // longer be kept up.
    if (indexed && list.size() <= Set::Small) s.index.clear();
}

DependentVariable::DependentVariable(VariableSpace* space, INamed* item) : ParametricVariable(space, item) {}

// Defined here because the header merely declares PhantomVariable, and destroying the owned
// phantoms needs the complete type.
DependentVariable::~DependentVariable() = default;

int DependentVariable::GetPeriodIndex(VariablePeriod period) {
    switch (static_cast<int>(period)) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 0;
        case 3: return 3;
        default: throw std::invalid_argument("The period must be from 0 to 3.");
    }
}

int DependentVariable::GetInputPeriodIndex(VariablePeriod period) {
    switch (static_cast<int>(period)) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 0;
        default: throw std::invalid_argument("The input period must be from 0 to 2.");
    }
}

int DependentVariable::GetOutputPeriodIndex(VariablePeriod period) {
    switch (static_cast<int>(period)) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 0;
        default: throw std::invalid_argument("The output period must be from 0 to 2.");
    }
}

// Numbers the cells row by row: input 1 and output 2 give 1 * 3 + 2 = 5. OnDeactivated turns the
// number back with / 3 and % 3.
std::size_t DependentVariable::Cell(int input, int output) {
    Check(input >= 0 && input < 3 && output >= 0 && output < 3);
    return static_cast<std::size_t>(input * 3 + output);
}

// Null means that nothing was recorded in the cell. The queries use this and not CellOf, so asking
// never creates a cell.
const DependentVariable::GridCell* DependentVariable::FindCell(std::size_t c) const {
    for (const GridCell& g : grids_)
        if (g.cell == c) return &g;
    return nullptr;
}

// Appending can move the GridCell objects, so a reference to one must not be kept across a call
// that may make another cell. The objects its pointers own stay where they are.
DependentVariable::GridCell& DependentVariable::CellOf(std::size_t c) {
    for (GridCell& g : grids_)
        if (g.cell == c) return g;
    GridCell& made = grids_.emplace_back();
    made.cell = static_cast<std::uint8_t>(c);
    return made;
}

DependentVariable::SubCollection& DependentVariable::Inputs(int input, int output) {
    auto& slot = CellOf(Cell(input, output)).inputs;
    if (!slot) slot = std::make_unique<SubCollection>(*this);
    return *slot;
}

DependentVariable::SubCollection& DependentVariable::Dependents(int input, int output) {
    auto& slot = CellOf(Cell(input, output)).dependents;
    if (!slot) slot = std::make_unique<SubCollection>(*this);
    return *slot;
}

// Both ends use the same cell. The two Adding events come before either list changes and the two
// Added events after both have, so an Added handler sees the link complete from each side.
void DependentVariable::AddInputRef(int input, int output, DependentVariable& variable) {
    const std::size_t c = Cell(input, output);
    ChangeScope scope(System());
    auto& cell = CellOf(c).inputRefs;
    if (!cell) cell = std::make_unique<InputCell>();
    if (std::int32_t* count = cell->Find(&variable)) {
        ++*count;
        return;
    }
    cell->Add(&variable);
    SubCollection& in = Inputs(input, output);
    SubCollection& out = variable.Dependents(input, output);
    in.OnVariableAdding(variable);
    out.OnVariableAdding(*this);
    in.PrepareAdd(variable);
    out.PrepareAdd(*this);
    in.OnVariableAdded(variable);
    out.OnVariableAdded(*this);
}

// Each call must match an earlier AddInputRef with the same cell and variable. Events are raised
// for the last reference alone, in the same paired order as on adding.
void DependentVariable::RemoveInputRef(int input, int output, DependentVariable& variable) {
    const std::size_t c = Cell(input, output);
    const GridCell* grid = FindCell(c);
    InputCell* cell = grid ? grid->inputRefs.get() : nullptr;
    std::int32_t* count = cell ? cell->Find(&variable) : nullptr;
    Check(count != nullptr);
    ChangeScope scope(System());
    if (--*count > 0) return;
    // The count pointer is dead after this.
    cell->Erase(&variable);
    SubCollection& in = Inputs(input, output);
    SubCollection& out = variable.Dependents(input, output);
    in.OnVariableRemoving(variable);
    out.OnVariableRemoving(*this);
    in.Remove(variable);
    out.Remove(*this);
    in.OnVariableRemoved(variable);
    out.OnVariableRemoved(*this);
}

std::int32_t DependentVariable::InputRefCount(int input, int output, const Variable& variable) const {
    const GridCell* grid = FindCell(Cell(input, output));
    const InputCell* cell = grid ? grid->inputRefs.get() : nullptr;
    const std::int32_t* count = cell ? cell->Find(&variable) : nullptr;
    return count ? *count : 0;
}

// Once many_ exists it holds all the counts and few_ is empty. The pointer returned is good until
// the next Add or Erase.
std::int32_t* DependentVariable::InputCell::Find(const Variable* v) {
    if (many_) {
        auto it = many_->find(v);
        return it == many_->end() ? nullptr : &it->second;
    }
    for (auto& [input, count] : few_)
        if (input == v) return &count;
    return nullptr;
}

// The caller has made sure with Find that v is absent; a second Add of it would put it in the row
// twice.
void DependentVariable::InputCell::Add(const Variable* v) {
    if (many_) {
        many_->emplace(v, 1);
        return;
    }
    if (few_.size() < Few) {
        few_.emplace_back(v, 1);
        return;
    }
    // Eight variables fit in the row and the ninth moves them all. The map is complete before
    // many_ takes it, so a failed allocation here leaves the row in use.
    auto all = std::make_unique<std::unordered_map<const Variable*, std::int32_t>>(few_.begin(), few_.end());
    all->emplace(v, 1);
    many_ = std::move(all);
    // The swap gives the row's memory back, which clear() would not.
    std::vector<std::pair<const Variable*, std::int32_t>>().swap(few_);
}

// A map is kept even when it shrinks below Few; the counts do not return to the row.
void DependentVariable::InputCell::Erase(const Variable* v) {
    if (many_) {
        many_->erase(v);
        return;
    }
    for (auto it = few_.begin(); it != few_.end(); ++it)
        if (it->first == v) {
            few_.erase(it);
            return;
        }
}

// The cell is checked first, so bad indices are caught on an inactive variable too.
void DependentVariable::AddPhantomRef(int input, int output, const NamePathPtr& name) {
    const std::size_t c = Cell(input, output);
    if (!activeForReferences_) return;
    ChangeScope scope(System());
    auto& cell = CellOf(c).phantomRefs;
    if (!cell) cell = std::make_unique<PhantomCell>();
    if (auto it = cell->find(name); it != cell->end()) {
        ++it->second.count;
        return;
    }
    // Counted per name and cell, not per reference: the same name read twice in one cell adds 1,
    // read in two cells it adds 2.
    IncDisconnection();
    PhantomEntry& entry = (*cell)[name];
    entry.count = 1;
    entry.phantom = std::make_unique<PhantomVariable>(name);
    // A phantom records no dependents, so one collection changes here, not two as in AddInputRef.
    SubCollection& in = Inputs(input, output);
    in.OnVariableAdding(*entry.phantom);
    in.PrepareAdd(*entry.phantom);
    in.OnVariableAdded(*entry.phantom);
}

void DependentVariable::RemovePhantomRef(int input, int output, const NamePathPtr& name) {
    const std::size_t c = Cell(input, output);
    // OnDeactivated has already dropped the entries, so later removals have nothing to match.
    if (!activeForReferences_) return;
    const GridCell* grid = FindCell(c);
    PhantomCell* cell = grid ? grid->phantomRefs.get() : nullptr;
    auto it = cell ? cell->find(name) : PhantomCell::iterator();
    Check(cell && it != cell->end());
    ChangeScope scope(System());
    if (--it->second.count > 0) return;
    // Taken out of the entry first, so that the phantom outlives the erase and the Removing and
    // Removed handlers can still use it.
    std::unique_ptr<PhantomVariable> phantom = std::move(it->second.phantom);
    cell->erase(it);
    SubCollection& in = Inputs(input, output);
    in.OnVariableRemoving(*phantom);
    in.Remove(*phantom);
    in.OnVariableRemoved(*phantom);
    // The system takes over the phantom; without a system it is destroyed when this method
    // returns.
    if (VariableSystem* system = System()) system->Retire(std::move(phantom));
    DecDisconnection();
}

std::int32_t DependentVariable::PhantomRefCount(int input, int output, const NamePathPtr& name) const {
    const GridCell* grid = FindCell(Cell(input, output));
    const PhantomCell* cell = grid ? grid->phantomRefs.get() : nullptr;
    if (!cell) return 0;
    auto it = cell->find(name);
    return it == cell->end() ? 0 : it->second.count;
}

PhantomVariable* DependentVariable::Phantom(int input, int output, const NamePathPtr& name) const {
    const GridCell* grid = FindCell(Cell(input, output));
    const PhantomCell* cell = grid ? grid->phantomRefs.get() : nullptr;
    if (!cell) return nullptr;
    auto it = cell->find(name);
    return it == cell->end() ? nullptr : it->second.phantom.get();
}

void DependentVariable::IncDisconnection() {
    ChangeScope scope(System());
    if (StepCount(disconnection_, 1)) OnConnectedChanged();
}
void DependentVariable::DecDisconnection() {
    ChangeScope scope(System());
    if (StepCount(disconnection_, -1)) OnConnectedChanged();
}

void DependentVariable::OnDeactivated() {
    ParametricVariable::OnDeactivated();
    if (!activeForReferences_) return;
    // Cleared before any event is raised: a handler that adds or removes a phantom reference then
    // returns early and cannot change the map during the loop below.
    activeForReferences_ = false;
    if (grids_.empty()) return;
    ChangeScope scope(System());
    // Goes by cell number and not through grids_, so the loop stays valid if a handler makes a new
    // cell.
    for (std::size_t c = 0; c < 9; ++c) {
        const GridCell* grid = FindCell(c);
        PhantomCell* cell = grid ? grid->phantomRefs.get() : nullptr;
        if (!cell) continue;
        SubCollection& in = Inputs(static_cast<int>(c / 3), static_cast<int>(c % 3));
        for (auto& [name, entry] : *cell) {
            std::unique_ptr<PhantomVariable> phantom = std::move(entry.phantom);
            in.OnVariableRemoving(*phantom);
            in.Remove(*phantom);
            in.OnVariableRemoved(*phantom);
            if (VariableSystem* system = System()) system->Retire(std::move(phantom));
            // One step per entry, whatever its reference count, to match the single
            // IncDisconnection that made it.
            DecDisconnection();
        }
        // Until here the entries remain with a null phantom, since erasing them one by one would
        // upset the loop.
        cell->clear();
    }
}

}  // namespace Tarnwell::Names::Variables
