#include "ProcId.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "ProcModule.h"

namespace Simulation::Quendel {

namespace {

// A process identity, its continuation identity and, for a process started on its own, its chain's
// top-level parameters share one pooled block: one allocation per process instead of three. Each
// object keeps its own count and dies as it would on its own, except that a continuation identity
// left bare ends with its process (see ~BlockProcId); the block goes back to the pool when the last
// of them is gone. Only objects of the running run share a block: they all live on its thread, so
// the count of live objects is plain.
class BlockContId final : public ContId {
public:
    // The process made with it in the block registers with the run for both.
    explicit BlockContId(const Run* run) noexcept : ContId(run) { withProcess_ = run != nullptr; }
    static void operator delete(void* p) noexcept;
};

class BlockProcId final : public ProcId {
public:
    explicit BlockProcId(Ref<::Simulation::Quendel::ContId> id) noexcept : ProcId(std::move(id)) {}
    ~BlockProcId() override;
    static void operator delete(void* p) noexcept;
};

// The top-level parameters: their continuations are the immortal top-level ones, held without
// counting.
struct BlockAux final : ContParamsAux {
    BlockAux(const ContFn<std::exception_ptr>::Node* raise, const ContFn<Unit>::Node* nothing,
             Ref<::Simulation::Quendel::ContId> id) noexcept
        : ContParamsAux(ContFn<std::exception_ptr>::OfImmortal(raise), ContFn<Unit>::OfImmortal(nothing), std::move(id)) {}
    ~BlockAux() override {
        ECont.Forget();
        CCont.Forget();
    }
    static void operator delete(void* p) noexcept;
};

struct ProcBlock {
    alignas(BlockProcId) unsigned char pid[sizeof(BlockProcId)];
    alignas(BlockContId) unsigned char cid[sizeof(BlockContId)];
    alignas(BlockAux) unsigned char aux[sizeof(BlockAux)];
    std::uint32_t live;

    static ProcBlock* New(std::uint32_t live) {
        auto* b = static_cast<ProcBlock*>(Detail::NodePool::Allocate(sizeof(ProcBlock)));
        b->live = live;
        return b;
    }
    static void Leave(ProcBlock* b) noexcept {
        if (--b->live == 0) Detail::NodePool::Free(b, sizeof(ProcBlock));
    }
};

static_assert(sizeof(ProcBlock) <= Detail::NodePool::Granule * Detail::NodePool::Classes,
              "a process's block comes from the node pool");

void BlockContId::operator delete(void* p) noexcept {
    ProcBlock::Leave(reinterpret_cast<ProcBlock*>(static_cast<unsigned char*>(p) - offsetof(ProcBlock, cid)));
}
void BlockProcId::operator delete(void* p) noexcept {
    ProcBlock::Leave(reinterpret_cast<ProcBlock*>(static_cast<unsigned char*>(p) - offsetof(ProcBlock, pid)));
}
void BlockAux::operator delete(void* p) noexcept {
    ProcBlock::Leave(reinterpret_cast<ProcBlock*>(static_cast<unsigned char*>(p) - offsetof(ProcBlock, aux)));
}

[[gnu::flatten]] BlockProcId::~BlockProcId() {
    // The usual end of a process: its continuation identity, held by nothing else, bare and in the
    // same block, ends with it. It then holds nothing, so its part of the block is given up as it
    // is instead of being destroyed on its own; the reference that this identity drops next finds
    // one left, which nobody reads again.
    if (HoldsBareContId()) {
        ContId->AddRef();
        ProcBlock::Leave(reinterpret_cast<ProcBlock*>(reinterpret_cast<unsigned char*>(ContId.get()) - offsetof(ProcBlock, cid)));
    }
}

// A new identity in a block of its own, with the top-level parameters in it when top is given.
[[gnu::always_inline]] inline Ref<ProcId> NewInBlock(const Run* run, ContParams<Unit>* top) {
    ProcBlock* b = ProcBlock::New(top ? 3 : 2);
    Ref<ContId> cid(::new (b->cid) BlockContId(run));
    if (top) {
        // The top-level continuations are immortal: copies of them need no counting.
        struct TopLevel {
            const ContFn<Unit>::Node* nothing;
            const ContFn<std::exception_ptr>::Node* raise;
        };
        static const TopLevel topLevel{ProcModule::Detail::TopLevelNothing().GetNode().get(),
                                       ProcModule::Detail::TopLevelRaise().GetNode().get()};
        top->Aux = Ref<const ContParamsAux>(::new (b->aux) BlockAux(topLevel.raise, topLevel.nothing, cid));
        top->Cont = ContFn<Unit>::OfImmortal(topLevel.nothing);
    }
    Ref<ProcId> pid(::new (b->pid) BlockProcId(std::move(cid)));
    if (run) run->AddTeardown(*pid);
    return pid;
}

}  // namespace

Ref<ProcId> ProcId::New(const Run* run) {
    if (Detail::NodePool::InRun()) return NewInBlock(run, nullptr);
    auto pid = MakeRef<ProcId>(Token{}, ::Simulation::Quendel::ContId::New(run));
    if (run) run->AddTeardown(*pid);
    return pid;
}

Ref<ProcId> ProcId::NewTopLevel(const Run* run, ContParams<Unit>& top) {
    if (Detail::NodePool::InRun()) return NewInBlock(run, &top);
    auto pid = New(run);
    top = ProcModule::TopLevelCont(pid->ContId);
    return pid;
}

Simulation<Ref<ProcId>> ProcId::Create() {
    return Simulation<Ref<ProcId>>([](const Run& r) { return New(&r); });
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
