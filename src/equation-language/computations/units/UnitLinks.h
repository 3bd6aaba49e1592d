#pragma once
#include <cstdint>

namespace Tarnwell::Lang::Computations {

class CompUnit;

// One dependency: owner depends on input. The slot sits in the owner's input ring and in the
// input's output ring at once. leads and apart record how the input's branch stands among the
// owner's inputs during resolution.
struct UnitSlot {
    CompUnit* Input = nullptr;
    CompUnit* Owner = nullptr;
    UnitSlot* NextIn = nullptr;
    UnitSlot* PrevIn = nullptr;
    UnitSlot* NextOut = nullptr;
    UnitSlot* PrevOut = nullptr;
    bool Leads = false;
    bool Apart = false;
    // The slot's place among its system's unordered slots (see UnitOrder), or -1 when ordered.
    std::int32_t Unordered = -1;

    bool Counted() const { return Leads || Apart; }
    void ClearFlags() { Leads = Apart = false; }
};

// A parent-child link; the child holds it, the parent's children ring threads it.
struct UnitRelation {
    CompUnit* Parent = nullptr;
    CompUnit* Child = nullptr;
    UnitRelation* Next = nullptr;
    UnitRelation* Prev = nullptr;
};

// The states of a partial copy.
enum class UnitPartState : std::int32_t { Deactivating = 0, Deactivated = 1, Activating = 2, Activated = 3 };

// A principal-partial link; the partial unit holds it, the principal's parts ring threads it.
struct UnitPart {
    CompUnit* Principal = nullptr;
    CompUnit* Partial = nullptr;
    UnitPart* Next = nullptr;
    UnitPart* Prev = nullptr;
    UnitPartState State = UnitPartState::Deactivating;
};

}  // namespace Tarnwell::Lang::Computations
