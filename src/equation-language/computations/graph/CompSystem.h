#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "CompGraph.h"
#include "CompOperation.h"
#include "equation-language/computations/units/SystemUnit.h"
#include "equation-language/computations/units/UnitOrder.h"

namespace Tarnwell::Lang::Computations {

class CompDomain;
class CompSpace;
class DomainBranch;
struct UnitSlot;

// The system of equations of a model: its root domain, its unit lists, the collector of
// unreferenced units, the deferred operations and the computing states that guard resolution and
// collection against re-entry.
//
// A system is held by shared_ptr and made with Make, which calls the virtual CreateDomain once the
// object is complete. It owns every unit, space, domain and branch made in it until it goes.
class CompSystem : public CompGraph, public std::enable_shared_from_this<CompSystem> {
public:
    template <typename T = CompSystem, typename... A>
    static std::shared_ptr<T> Make(A&&... args) {
        auto system = std::make_shared<T>(std::forward<A>(args)...);
        system->Start();
        return system;
    }

    CompSystem();
    ~CompSystem() override;
    CompSystem(const CompSystem&) = delete;
    CompSystem& operator=(const CompSystem&) = delete;

    CompDomain& RootDomain() const { return *rootDomain_; }
    const SystemUnitList& Units() const override { return units_; }
    SystemUnitList& UnitList() { return units_; }
    SystemUnitList& CollectedUnits() { return collectedUnits_; }
    SystemUnitList& Candidates() { return candidates_; }
    CompOperationStack& Operations() { return operations_; }

    std::int32_t GCSuspension() const { return gcSuspension_; }
    std::int32_t DeferralDepth() const { return deferralDepth_; }
    std::int32_t ForegroundDepth() const { return foregroundDepth_; }
    std::int32_t BackgroundDepth() const { return backgroundDepth_; }

    // ---- collection of unreferenced units
    void SuspendGC();
    // The last resume collects.
    void ResumeGC();
    void ForceGC();

    // ---- computing states and deferred operations
    void SetForegroundComputing();
    void SetForegroundComputed();
    void SetBackgroundComputing();
    void SetBackgroundComputed();
    // Runs op at once outside every bracket, else queues it for the outermost close.
    void CreateOperation(const CompOperationPtr& op);
    // Closes one bracket; the outermost runs the queued operations, the last queued first.
    void ResumeOperation();

    // The exception paths of the brackets: only the counters go back.
    void AbandonGCSuspension() { --gcSuspension_; }
    void AbandonForegroundComputing();
    void AbandonBackgroundComputing();
    void AbandonOperation() { --deferralDepth_; }

    // The unit hooks that also make collection candidates.
    void CallUnitCounterChanged(CompUnit& u);
    void CallUnitLinkRemoved(CompUnit& input, CompUnit& u);
    void CallUnitChildRemoved(CompUnit& u, CompUnit& child);

    // ---- hooks
    virtual std::unique_ptr<CompDomain> CreateDomain();
    virtual void OnGCStarted();
    virtual void OnGCCompleted();
    virtual void OnGCSuspended();
    virtual void OnGCResumed();
    virtual void OnOperationPerformed(const CompOperationPtr& op);
    virtual void OnForegroundComputing();
    virtual void OnForegroundComputed();
    virtual void OnBackgroundComputing();
    virtual void OnBackgroundComputed();

    void OnUnitOperationStarted(CompUnit& u) override;
    void OnUnitOperationCreated(CompUnit& u, const CompOperationPtr& op) override;
    void OnUnitOperationCompleted(CompUnit& u) override;
    void OnSpaceOperationStarted(CompSpace& s) override;
    void OnSpaceOperationCreated(CompSpace& s, const CompOperationPtr& op) override;
    void OnSpaceOperationCompleted(CompSpace& s) override;

    // ---- what the system owns
    template <typename T, typename... A>
    T* MakeUnit(A&&... args) {
        auto unit = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = unit.get();
        OwnUnit(std::move(unit));
        return raw;
    }
    template <typename T, typename... A>
    T* MakeSpace(A&&... args) {
        auto space = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = space.get();
        OwnSpace(std::move(space));
        return raw;
    }
    // Takes a new domain of this system and gives it its root space.
    CompDomain* AddDomain(std::unique_ptr<CompDomain> domain);
    void OwnUnit(std::unique_ptr<CompUnit> unit);
    void OwnSpace(std::unique_ptr<CompSpace> space);
    DomainBranch* MakeBranch(CompUnit& root);
    UnitSlot* AllocateSlot();
    void FreeSlot(UnitSlot* slot);

    // ---- frozen snapshots and the freeing of removed units
    // A snapshot being frozen pins what is alive now: no unit removed from here on is freed
    // until the pin goes. On the editing thread.
    std::uint64_t PinSnapshot();
    // From any thread: the snapshot is gone.
    void UnpinSnapshot(std::uint64_t pin) const;
    // Frees the tombstones of hidden units, initial companions and units freed when removed that
    // nothing can reach any more: removed in an earlier collection, before every pinned snapshot, linked only to
    // tombstones freed with them, with no partial copy; then the hidden and initial spaces left
    // empty. Nothing while a collection, a suspension or a deferral bracket is open.
    void ReclaimTombstones();
    std::size_t TombstoneCount() const { return tombstones_.size(); }

    // The owner of a space that would live as long as the system is gone for good, with the unit
    // it kept there: the space goes once its units and sub-spaces have gone, and the unit is
    // freed as a hidden one is, now if the collector has removed it already, else once it does.
    // A model cleared again and again would otherwise keep every variable's unit and space.
    void Abandon(CompSpace& space, CompUnit& unit);
    // The same for a space whose owner kept no unit of its own there (a diagram's space): it goes
    // with its last unit or sub-space, or now if it holds none any more.
    void Abandon(CompSpace& space);

    // Nothing removed so far can be reached any more (a whole model cleared and its history
    // dropped): what waits among the tombstones goes now, not one collection later, so that the
    // next model is read without the last one's units. Nothing while a collection, a suspension or
    // a deferral bracket is open.
    void ReclaimAll();

    // The units the system holds storage for, live and removed.
    std::size_t HeldUnitCount() const { return unitArena_.size() + tombstones_.size(); }
    std::size_t HeldBranchCount() const { return branchArena_.size(); }
    std::size_t HeldSpaceCount() const { return spaceArena_.size(); }

    // The order of the units over their dependencies, kept by the links.
    UnitOrder& Order() { return order_; }

    // Scratch of the trace enumeration: a fresh stamp per enumeration.
    std::uint64_t NextTraceStamp() { return ++traceStamp_; }

private:
    friend struct Collection;

    void Start();
    void Collect();
    void NoteVisited(CompUnit& u) { visited_.push_back(&u); }
    // A unit the collector removed: a unit of a reclaimable space, or one freed when removed, waits
    // among the tombstones to be freed; any other stays in the arena as before.
    void Retire(CompUnit& u, CompSpace* home);
    struct Tombstone;
    void SettleTombstoneMarks();
    // Calls f on each tombstone in order, the units of the next few on their way into the
    // cache meanwhile: a whole model's units lie all over the heap.
    template <typename F>
    void ForEachTombstone(F&& f);
    void ReleaseSpace(CompSpace* space, std::vector<CompSpace*>& emptied);
    // Frees the emptied spaces, and the parents and owners that they leave empty in turn.
    void FreeEmptied(std::vector<CompSpace*>& emptied);
    void FreeSpace(CompSpace& space);

    CompDomain* rootDomain_ = nullptr;
    SystemUnitList units_;
    SystemUnitList collectedUnits_;
    SystemUnitList candidates_;
    CompOperationStack operations_;
    std::int32_t gcSuspension_ = 0;
    std::int32_t deferralDepth_ = 0;
    std::int32_t foregroundDepth_ = 0;
    std::int32_t backgroundDepth_ = 0;
    std::uint64_t traceStamp_ = 0;
    UnitOrder order_;

    // Units marked by the running collection, so that a failure can clear every mark.
    std::vector<CompUnit*> visited_;

    std::vector<std::unique_ptr<CompUnit>> unitArena_;
    std::vector<std::unique_ptr<CompSpace>> spaceArena_;
    std::vector<std::unique_ptr<CompDomain>> domainArena_;
    std::vector<std::unique_ptr<DomainBranch>> branchArena_;
    std::vector<std::unique_ptr<UnitSlot[]>> slotChunks_;
    UnitSlot* freeSlots_ = nullptr;

    struct Tombstone {
        std::unique_ptr<CompUnit> Unit;
        CompSpace* Home;
        std::uint64_t Epoch;       // the snapshot epoch it was removed in
        std::uint64_t Collection;  // the collection that removed it
    };
    std::vector<Tombstone> tombstones_;
    std::uint64_t collections_ = 0;
    // Snapshots are let go on the run threads: the pins and the epoch are guarded.
    mutable std::mutex pinLock_;
    mutable std::map<std::uint64_t, std::int32_t> pins_;
    std::uint64_t epoch_ = 0;
};

// A suspension of collection: Resume on the normal path (which may collect and throw); leaving
// the scope otherwise only lowers the depth.
class GCSuspension {
public:
    explicit GCSuspension(CompSystem& system) : system_(&system) { system.SuspendGC(); }
    GCSuspension(const GCSuspension&) = delete;
    GCSuspension& operator=(const GCSuspension&) = delete;
    ~GCSuspension() {
        if (system_) system_->AbandonGCSuspension();
    }
    void Resume() {
        CompSystem* s = std::exchange(system_, nullptr);
        s->ResumeGC();
    }

private:
    CompSystem* system_;
};

}  // namespace Tarnwell::Lang::Computations
