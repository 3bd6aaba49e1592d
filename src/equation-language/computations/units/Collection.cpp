// Collection of units that nothing outside the graph keeps alive. A unit keeps its inputs alive;
// a parent and its children keep each other alive. Only the components of the candidates are
// walked, with the marks in the units and the way back in their return links.
#include "UnitInternals.h"
#include "equation-language/computations/graph/CompSystem.h"

namespace Tarnwell::Lang::Computations {

// Works in two passes over the candidates, a scan that marks units and a collection that reports
// the garbage and takes the marks off again, then detaches and removes what was collected. The
// walks keep their way back in the units, so they need no stack, but only one Traverse can use a
// unit's return links at a time.
struct Collection {
    // The order is the order of the walk at each unit. Traverse also passes the value to visit as
    // the neighbour's relation to the current unit: Outputs means that the neighbour takes the
    // unit as an input.
    enum State { Outputs = 0, Inputs = 1, Parent = 2, Children = 3 };

    // A unit enters the system's list only at its first mark, so changing it later from garbage to
    // live adds no duplicate.
    static void Mark(CompSystem& system, CompUnit& u, bool garbage) {
        if (!u.visited_) system.NoteVisited(u);
        u.visited_ = true;
        u.garbage_ = garbage;
    }

    static void ClearMarks(CompSystem& system) {
        for (CompUnit* u : system.visited_) u->visited_ = u->garbage_ = false;
        system.visited_.clear();
    }

    // The position of a scan or collection walk; Back follows the unit's return links.
    struct Walk {
        CompUnit* x;
        State state = Outputs;
        UnitSlot* slot;
        UnitRelation* relation = nullptr;

        // With both return links null, Back answers false at the start unit, which ends the walk.
        explicit Walk(CompUnit& start) : x(&start), slot(start.FirstOutputSlot()) {
            start.scanReturnSlot_ = nullptr;
            start.scanReturnRelation_ = nullptr;
        }
        void Enter(CompUnit& y, UnitSlot* viaSlot, UnitRelation* viaRelation) {
            y.scanReturnSlot_ = viaSlot;
            y.scanReturnRelation_ = viaRelation;
            x = &y;
            state = Outputs;
            slot = y.FirstOutputSlot();
        }
        // Resumes just after the link by which x was entered. The end of the link that x stands on
        // tells the direction: if x owns the slot, it was reached as an output of r->Input, so the
        // walk goes on there with the next output.
        bool Back() {
            if (UnitSlot* r = x->scanReturnSlot_) {
                if (r->Owner == x) {
                    x = r->Input;
                    state = Outputs;
                    slot = r->NextOut;
                } else if (r->Input == x) {
                    x = r->Owner;
                    state = Inputs;
                    slot = r->NextIn;
                } else {
                    ThrowInvalidState();
                }
                return true;
            }
            if (UnitRelation* r = x->scanReturnRelation_) {
                if (r->Child == x) {
                    x = r->Parent;
                    relation = r->Next;
                } else if (r->Parent == x) {
                    // The parent was entered from this child, whose Parent step is done, so only
                    // the child's own children remain.
                    x = r->Child;
                    relation = x->FirstChildRelation();
                } else {
                    ThrowInvalidState();
                }
                state = Children;
                return true;
            }
            return false;
        }
    };

    // Walks from start over outputs, inputs, parent and children; visit(neighbour, kind) tells
    // whether to enter the neighbour, and runs as the walk meets it.
    template <typename Visit>
    static void Traverse(CompUnit& start, Visit&& visit) {
        // visit must accept a unit at most once, since a second entry would overwrite its return
        // link. The slot and relation lists must also stay unchanged during the walk, as Back
        // reads the next link only on return.
        Walk w(start);
        for (;;) {
            switch (w.state) {
            case Outputs:
                if (w.slot == w.x->OutputEnd()) {
                    w.state = Inputs;
                    w.slot = w.x->FirstInputSlot();
                } else {
                    UnitSlot* s = w.slot;
                    // The cursor moves on before visit, so a refused neighbour is simply passed
                    // over; Enter replaces the cursor, and Back finds it again from the slot.
                    w.slot = s->NextOut;
                    if (visit(*w.x, *s->Owner, Outputs)) w.Enter(*s->Owner, s, nullptr);
                }
                break;
            case Inputs:
                if (w.slot == w.x->InputEnd()) {
                    w.state = Parent;
                } else {
                    UnitSlot* s = w.slot;
                    w.slot = s->NextIn;
                    if (visit(*w.x, *s->Input, Inputs)) w.Enter(*s->Input, s, nullptr);
                }
                break;
            case Parent:
                w.state = Children;
                w.relation = w.x->FirstChildRelation();
                if (CompUnit* p = w.x->Parent())
                    if (visit(*w.x, *p, Parent)) w.Enter(*p, nullptr, &w.x->parentRelation_);
                break;
            case Children:
                if (w.relation == w.x->ChildEnd()) {
                    if (!w.Back()) return;
                } else {
                    UnitRelation* r = w.relation;
                    w.relation = r->Next;
                    if (visit(*w.x, *r->Child, Children)) w.Enter(*r->Child, nullptr, r);
                }
                break;
            }
        }
    }

    // Marks the component of candidate s: garbage unless something with a counter keeps it.
    static void ScanGarbage(CompSystem& system, CompUnit& s) {
        if (s.counter_ != 0 || s.visited_) return;
        Mark(system, s, true);
        Traverse(s, [&system](CompUnit& x, CompUnit& y, State kind) {
            // A counted output, parent or child keeps x, but a counted input does not. If A is an
            // input of B and B has a counter, scanning A makes A live; scanning an uncounted B
            // whose input A is counted leaves B garbage.
            bool keeps = kind != Inputs && y.counter_ != 0;
            if (keeps) {
                DemarkGarbage(system, x);
                return false;
            }
            if (y.counter_ != 0 || y.visited_) return false;
            Mark(system, y, true);
            return true;
        });
    }

    // x is live, and so is all it keeps: its inputs, its parent and its children.
    static void DemarkGarbage(CompSystem& system, CompUnit& x) {
        if (x.counter_ != 0 || !x.visited_ || !x.garbage_) return;
        // x is already visited and so already listed, which is why the flag is changed without
        // Mark.
        x.garbage_ = false;
        // Enters only uncounted units that are unmarked or still garbage; marking them live stops
        // the walk from taking them twice.
        UnitWalk::Run(
            x, [](const CompUnit& y, bool) { return y.counter_ == 0 && (!y.visited_ || y.garbage_); },
            [&system](CompUnit& y) { Mark(system, y, false); });
    }

    // Reports the garbage of s's component collected and clears the component's marks.
    static void CollectGarbage(CompUnit& s) {
        // Here a set visited_ means not yet handled. Clearing it on the way prevents a second
        // entry, and a later candidate that was already reached returns at once.
        if (s.counter_ != 0 || !s.visited_) return;
        bool garbage = s.garbage_;
        s.visited_ = s.garbage_ = false;
        if (garbage) s.OnCollected();
        Traverse(s, [](CompUnit&, CompUnit& y, State) {
            if (y.counter_ != 0 || !y.visited_) return false;
            bool g = y.garbage_;
            y.visited_ = y.garbage_ = false;
            if (g) {
                Resolution::CloseBranch(y);
                y.OnCollected();
            }
            // Live units are entered too, because garbage may lie beyond them.
            return true;
        });
    }

    // Detaches a collected unit so that it may be removed.
    static void UtilizeGarbage(CompUnit& u) {
        Resolution::CloseBranch(u);
        Resolution::EraseBranch(u);
        if (CompUnit* principal = u.principalPart_.Principal) principal->OnPartialCollected(u);
        UnlockScope open(u);
        u.Inputs().Clear();
        u.utilized_ = true;
    }

    // Every candidate is scanned before the first is collected, since a later scan can still turn
    // units marked earlier from garbage to live.
    static void Run(CompSystem& system) {
        ++system.collections_;
        try {
            system.OnGCStarted();
            for (SystemUnit* c = system.candidates_.First(); c; c = c->GetSuccedent(1)) ScanGarbage(system, *c);
            for (SystemUnit* c = system.candidates_.First(); c; c = c->GetSuccedent(1)) CollectGarbage(*c);
            // The list holds plain pointers, so it is emptied before any unit is retired.
            ClearMarks(system);
            system.candidates_.Clear();
            // Each collected unit gives up its inputs before the first one is removed. Succedent 0
            // links the collected units and 1 the candidates.
            for (SystemUnit* u = system.collectedUnits_.First(); u; u = u->GetSuccedent(0)) UtilizeGarbage(*u);
            while (SystemUnit* u = system.collectedUnits_.First()) {
                // Read before Remove, because Retire still needs the space the unit belonged to.
                CompSpace* home = u->Space();
                u->Remove();
                // The loop ends only if Remove takes the unit off the list; a unit still in front
                // would be handled forever.
                if (system.collectedUnits_.First() == u) ThrowInvalidState();
                system.Retire(*u, home);
            }
            // The list was emptied before the detaching, so anything dropped here joined it since
            // then.
            system.candidates_.Clear();
            system.OnGCCompleted();
        } catch (...) {
            // A mark left behind would make the next scan skip its unit as already visited.
            ClearMarks(system);
            throw;
        }
    }
};

void CompSystem::ForceGC() {
    // Without candidates or collected units the computing states are left alone, but tombstones
    // are reclaimed either way.
    if (candidates_.Count() != 0 || collectedUnits_.Count() != 0) Collect();
    ReclaimTombstones();
}

void CompSystem::Collect() {
    SetForegroundComputing();
    // Created only after its state was entered, so a failure to enter abandons nothing. If the
    // collection throws, the background is abandoned first, then the foreground.
    struct Foreground {
        CompSystem* s;
        ~Foreground() {
            if (s) s->AbandonForegroundComputing();
        }
    } foreground{this};
    SetBackgroundComputing();
    struct Background {
        CompSystem* s;
        ~Background() {
            if (s) s->AbandonBackgroundComputing();
        }
    } background{this};
    Collection::Run(*this);
    // Disarmed before the completing call, so a state is either completed or abandoned, even if
    // that call throws.
    background.s = nullptr;
    SetBackgroundComputed();
    foreground.s = nullptr;
    SetForegroundComputed();
}

}  // namespace Tarnwell::Lang::Computations
