#include "ProcId.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <stdexcept>

#include "ProcModule.h"

namespace Simulation::Quendel {

namespace {

// A process identity, its continuation identity and, for a process started on its own, its chain's
// top-level parameters share one pooled block: one allocation per process instead of three. Each
// object keeps its own count. Only objects of the running run share a block: they all live on its
// thread, so the count of live objects is plain.
//
// The usual end of a process leaves its block as it is, for the next process of the run: the
// parameters end first, then the process with its continuation identity, held by nothing else and
// bare. None of them is destroyed then (their deletes are destroying ones that only count the
// block down), so the next process only resets their state instead of making them anew. Any other
// end destroys the object as usual, and its block then goes back to the pool.
struct ProcBlock;

class BlockContId final : public ContId {
public:
    // The process made with it in the block registers with the run for both.
    explicit BlockContId(const Run* run) noexcept : ContId(run) { withProcess_ = run != nullptr; }
    using ContId::Renew;
    using ContId::NextKept;
    using ContId::RunOf;
    using ContId::SetNextKept;
    static void operator delete(void* p) noexcept;
};

class BlockProcId final : public ProcId {
public:
    explicit BlockProcId(Ref<::Simulation::Quendel::ContId> id) noexcept : ProcId(std::move(id)) {
        inProcBlock_ = true;
    }
    ~BlockProcId() override;
    static void operator delete(BlockProcId* p, std::destroying_delete_t) noexcept;
    // Leaves the block when the process ends as it is (EndsAsIs), destroying nothing; false when
    // it must be destroyed.
    [[gnu::always_inline]] static inline bool LeaveAsIs(BlockProcId* p) noexcept;

    // Nothing refers to the process or its continuation identity any more and neither holds
    // anything: both can wait in the block as they are.
    bool EndsAsIs() const noexcept { return HoldsBareContId() && !Watched() && !ReactCont && !InterruptCont; }
    void Renew() noexcept {
        Started = false;
        Interrupted = false;
        ReactPriority = 0;
        InterruptTime = 0.0;
        InterruptVersion = 0;
        InterruptPriority = 0;
    }
};

// The top-level parameters: their continuations are the immortal top-level ones, held without
// counting. The identity is counted only while the parameters live.
struct BlockAux final : ContParamsAux {
    BlockAux(const ContFn<std::exception_ptr>::Node* raise, const ContFn<Unit>::Node* nothing,
             ::Simulation::Quendel::ContId* id) noexcept
        : ContParamsAux(ContFn<std::exception_ptr>::OfImmortal(raise), ContFn<Unit>::OfImmortal(nothing),
                        Ref<::Simulation::Quendel::ContId>::Adopt(id)) {
        inProcBlock_ = true;
    }
    static void operator delete(BlockAux* p, std::destroying_delete_t) noexcept;
};

// Under the address sanitizer every object is destroyed and every block let go, as in the node pool.
constexpr bool KeepBlocks = Detail::NodePool::Enabled;

struct ProcBlock {
    alignas(BlockProcId) unsigned char pid[sizeof(BlockProcId)];
    alignas(BlockContId) unsigned char cid[sizeof(BlockContId)];
    alignas(BlockAux) unsigned char aux[sizeof(BlockAux)];
    std::uint32_t live;  // the objects of the block still referenced
    bool asIs;           // none of them was destroyed: the block can serve again as it is

    BlockProcId& Pid() noexcept { return *std::launder(reinterpret_cast<BlockProcId*>(pid)); }
    BlockContId& Cid() noexcept { return *std::launder(reinterpret_cast<BlockContId*>(cid)); }
    BlockAux& Aux() noexcept { return *std::launder(reinterpret_cast<BlockAux*>(aux)); }

    template <typename T>
    static ProcBlock* Of(T* p, std::size_t offset) noexcept {
        return reinterpret_cast<ProcBlock*>(reinterpret_cast<unsigned char*>(p) - offset);
    }

    // n of the block's objects are gone; the last keeps the block for the next process if it can.
    [[gnu::always_inline]] static void Leave(ProcBlock* b, std::uint32_t n) noexcept;
    [[gnu::noinline]] static void LetGo(ProcBlock* b) noexcept;
    // Destroys the objects of a block left as it is and lets go of the block.
    [[gnu::noinline]] static void Dismantle(ProcBlock* b) noexcept;
};

// The blocks waiting for reuse, newest first, and how many more may wait: 0 outside runs.
struct ReadyBlocks {
    ProcBlock* head;
    std::uint32_t room;
};
thread_local constinit ReadyBlocks ready{};

inline void ProcBlock::Leave(ProcBlock* b, std::uint32_t n) noexcept {
    b->live -= n;
    if (b->live != 0) return;
    if (b->asIs && ready.room != 0) [[likely]] {
        b->Cid().SetNextKept(ready.head);
        ready.head = b;
        --ready.room;
        return;
    }
    LetGo(b);
}

void ProcBlock::LetGo(ProcBlock* b) noexcept {
    if (b->asIs)
        Dismantle(b);
    else
        Detail::NodePool::Free(b, sizeof(ProcBlock));
}

void ProcBlock::Dismantle(ProcBlock* b) noexcept {
    // The process is destroyed after all, which takes it out of its run's teardown list; its bare
    // continuation identity ends with it as usual (~BlockProcId) and the parameters hold nothing.
    b->Cid().Renew(nullptr);
    b->asIs = false;
    b->live = 2;
    b->Pid().~BlockProcId();
    Leave(b, 1);
}

static_assert(sizeof(ProcBlock) <= Detail::NodePool::Granule * Detail::NodePool::Classes,
              "a process's block comes from the node pool");

void BlockContId::operator delete(void* p) noexcept {
    ProcBlock* b = ProcBlock::Of(p, offsetof(ProcBlock, cid));
    b->asIs = false;
    ProcBlock::Leave(b, 1);
}

// The ends off the usual path, out of line so that the usual one saves no registers.
[[gnu::noinline]] void DestroyProcess(BlockProcId* p) noexcept {
    ProcBlock* b = ProcBlock::Of(p, offsetof(ProcBlock, pid));
    b->asIs = false;
    p->~BlockProcId();
    ProcBlock::Leave(b, 1);
}

[[gnu::noinline]] void EndAuxWithIdentity(BlockAux* p) noexcept {
    Detail::Destroy(p->Id.get());
    ProcBlock::Leave(ProcBlock::Of(p, offsetof(ProcBlock, aux)), 1);
}

inline bool BlockProcId::LeaveAsIs(BlockProcId* p) noexcept {
    ProcBlock* b = ProcBlock::Of(p, offsetof(ProcBlock, pid));
    if (KeepBlocks && b->asIs && p->EndsAsIs()) [[likely]] {
        ProcBlock::Leave(b, 2);
        return true;
    }
    return false;
}

void BlockProcId::operator delete(BlockProcId* p, std::destroying_delete_t) noexcept {
    if (LeaveAsIs(p)) [[likely]]
        return;
    DestroyProcess(p);
}

void BlockAux::operator delete(BlockAux* p, std::destroying_delete_t) noexcept {
    // The immortal continuations need nothing; the identity's count goes back.
    if (p->Id->DropRef()) [[unlikely]]
        EndAuxWithIdentity(p);
    else
        ProcBlock::Leave(ProcBlock::Of(p, offsetof(ProcBlock, aux)), 1);
}

BlockProcId::~BlockProcId() {
    // A process destroyed rather than left as it is. Its continuation identity, if held by
    // nothing else and bare, ends with it: it then holds
    // nothing, so its part of the block is given up as it is instead of being destroyed on its
    // own; the reference that this identity drops next finds one left, which nobody reads again.
    if (HoldsBareContId()) {
        ContId->AddRef();
        ProcBlock::Leave(ProcBlock::Of(ContId.get(), offsetof(ProcBlock, cid)), 1);
    }
}

// Readies the objects of a block, made and unreferenced, for a new process of run, with the
// top-level parameters in it when top is given (empty). Gives the identity, counted once.
[[gnu::always_inline]] inline ProcId* Start(ProcBlock* b, const Run* run, ContParams<Unit>* top) {
    BlockContId& cid = b->Cid();
    BlockProcId& pid = b->Pid();
    cid.Renew(run);
    pid.Renew();
    b->live = top ? 3 : 2;
    // The block's objects are the run's own: their counts change in line.
    if (top) {
        BlockAux& aux = b->Aux();
        cid.AddLocalRef();
        aux.AddLocalRef();
        // top is empty: set without a release of what it held.
        top->Aux.Forget();
        top->Aux = Ref<const ContParamsAux>::Adopt(&aux);
        top->Cont.Forget();
        top->Cont = ContFn<Unit>::OfImmortal(aux.CCont.GetNode().get());
    }
    if (run) run->AddTeardown(pid);
    pid.AddLocalRef();
    return &pid;
}

// Takes the last block left as it is if it can serve: one still in the teardown list of another
// run (one that runs around this one) cannot.
[[gnu::always_inline]] inline ProcBlock* TakeReady(const Run* run) noexcept {
    ProcBlock* b = ready.head;
    if (!b || (b->Pid().IsLinked() && b->Cid().RunOf() != run)) [[unlikely]]
        return nullptr;
    ready.head = static_cast<ProcBlock*>(b->Cid().NextKept());
    ++ready.room;
    return b;
}

// A block made anew; a waiting block that could not serve is destroyed first.
[[gnu::noinline]] ProcBlock* NewBlock(const Run* run) {
    if (ProcBlock* b = ready.head) {
        ready.head = static_cast<ProcBlock*>(b->Cid().NextKept());
        ++ready.room;
        ProcBlock::Dismantle(b);
    }
    // The top-level continuations are immortal: copies of them need no counting.
    struct TopLevel {
        const ContFn<Unit>::Node* nothing;
        const ContFn<std::exception_ptr>::Node* raise;
    };
    static const TopLevel topLevel{ProcModule::Detail::TopLevelNothing().GetNode().get(),
                                   ProcModule::Detail::TopLevelRaise().GetNode().get()};
    auto* b = static_cast<ProcBlock*>(Detail::NodePool::Allocate(sizeof(ProcBlock)));
    b->asIs = true;
    auto* cid = ::new (b->cid) BlockContId(run);
    ::new (b->pid) BlockProcId(Ref<ContId>(cid));
    ::new (b->aux) BlockAux(topLevel.raise, topLevel.nothing, cid);
    return b;
}

// NewTopLevel off its usual path: outside runs (objects not pooled), without a block ready, or
// with a top that holds something.
[[gnu::noinline]] ProcId* NewTopLevelOtherwise(const Run* run, ContParams<Unit>& top) {
    if (!Detail::NodePool::InRun()) {
        Ref<ProcId> pid = ProcId::New(run);
        top = ProcModule::TopLevelCont(pid->ContId);
        ProcId* counted = pid.get();
        counted->AddRef();
        return counted;
    }
    top = ContParams<Unit>{};
    ProcBlock* b = TakeReady(run);
    return Start(b ? b : NewBlock(run), run, &top);
}

}  // namespace

Ref<ProcId> ProcId::New(const Run* run) {
    if (Detail::NodePool::InRun()) {
        ProcBlock* b = TakeReady(run);
        return Ref<ProcId>::Adopt(Start(b ? b : NewBlock(run), run, nullptr));
    }
    auto pid = MakeRef<ProcId>(Token{}, ::Simulation::Quendel::ContId::New(run));
    if (run) run->AddTeardown(*pid);
    return pid;
}

ProcId* ProcId::NewTopLevelCounted(const Run* run, ContParams<Unit>& top) {
    // The usual path: in a run, a block ready and an empty top (what every caller hands).
    ProcBlock* b;
    if (!Detail::NodePool::InRun() || top.Aux || top.Cont || !(b = TakeReady(run))) [[unlikely]]
        return NewTopLevelOtherwise(run, top);
    return Start(b, run, &top);
}

Simulation<Ref<ProcId>> ProcId::Create() {
    return Simulation<Ref<ProcId>>([](const Run& r) { return New(&r); });
}

void ProcId::End(ProcId* pid) noexcept {
    // What deleting it does, without the virtual call and the guard: an identity of a block that
    // ends as it is destroys nothing, and one that does not goes the guarded way.
    if (pid->InProcBlock() && BlockProcId::LeaveAsIs(static_cast<BlockProcId*>(pid))) [[likely]]
        return;
    Detail::Destroy(pid);
}

void Detail::EndAux(const ContParamsAux* aux) noexcept {
    // The top-level parameters of a pooled process hold only immortal continuations and the
    // identity's count: their end, what deleting them does, recurses into nothing.
    if (aux->InProcBlock()) {
        BlockAux::operator delete(static_cast<BlockAux*>(const_cast<ContParamsAux*>(aux)), std::destroying_delete);
        return;
    }
    Destroy(aux);
}

ProcId::~ProcId() {
    ::Simulation::Quendel::ContId& id = *ContId;
    if (id.owner_ == this) id.owner_ = nullptr;
    // The subscribers of an identity that outlives its process need a teardown of their own.
    if (id.withProcess_) {
        id.withProcess_ = false;
        if (id.newest_) id.run_->AddTeardown(id);
    }
}

void ProcId::PrepareSubscribed(const Point& p) {
    if (Started) throw std::runtime_error(ProcModule::StartedAlreadyMessage);
    Started = true;
    if (!ContId->newest_) {
        ContId->owner_ = this;
        return;
    }
    ContId->SubscribeAt(p, [weak = WeakRef<ProcId>(*this)](const ContEvent& ev, const Point& q) {
        if (auto self = weak.Lock()) self->OnContEvent(ev, q);
    });
}

void ProcId::OnContEvent(ContEvent ev, const Point& q) {
    switch (ev) {
        case ContEvent::ContCancellationInitiating:
            if (ContId->CancellationActivated()) {
                ProcModule::InterruptAt(*this, q);
                ProcModule::ReactivateAt(*this, q);
            }
            break;
        case ContEvent::ContPreemptionBeginning:
            ProcModule::Detail::Preempt(*this, q);
            break;
        case ContEvent::ContPreemptionEnding:
            break;
    }
}

void ProcId::Teardown() noexcept {
    // Dropping the continuations may drop the last other reference to this object: the run's
    // teardown holds it meanwhile.
    ReactCont.reset();
    InterruptCont.reset();
    if (ContId->withProcess_) ContId->Teardown();
}

}  // namespace Simulation::Quendel

namespace Simulation::Quendel::Detail::NodePool {

void KeepProcessBlocks() noexcept { ready.room = Keep; }

void DropKeptProcessBlocks() noexcept {
    // A block dismantled here is no longer as it is: none goes back to the list meanwhile.
    while (ProcBlock* b = ready.head) {
        ready.head = static_cast<ProcBlock*>(b->Cid().NextKept());
        ProcBlock::Dismantle(b);
    }
    ready.room = 0;
}

}  // namespace Simulation::Quendel::Detail::NodePool
