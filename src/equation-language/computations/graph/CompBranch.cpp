#include "CompBranch.h"

#include <atomic>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CompDomain.h"
#include "CompSystem.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Lang::Computations {

namespace {
// Branches are numbered from 0, process-wide.
std::atomic<std::int64_t> branchCounter{0};

std::int32_t LevelOf(const CompUnit& root) {
    auto level = static_cast<std::int32_t>(root.Level());
    return root.Level() == CompLevel::Variable ? 1 : level;
}

// A computed order handed out unit by unit.
class VectorEnumerator final : public CompUnitEnumerator {
public:
    explicit VectorEnumerator(std::vector<CompUnit*> units) : units_(std::move(units)) {}
    bool MoveNext() override { return ++next_ <= units_.size(); }
    CompUnit* Current() const override { return units_[next_ - 1]; }

private:
    std::vector<CompUnit*> units_;
    std::size_t next_ = 0;
};

// Asks for the first lines of the unit that a yielded unit's first output slot leads to, most
// often the next one yielded: in a large model every unit comes from memory, and the caller's
// work on the yielded unit then hides the wait.
void PrefetchNext(const CompUnit& u) {
    const UnitSlot* s = u.FirstOutputSlot();
    if (s != u.OutputEnd()) PrefetchLines(s->Owner, 768);
}
}  // namespace

// The trace of a branch: depth first over the output slots that lead with the branch; a unit is
// yielded when the last of its leading slots is passed, so after all its inputs of the branch.
struct Tracer {
    template <typename Yield>
    static void Walk(const CompBranch& b, Yield&& yield) {
        CompUnit& root = b.Root();
        PrefetchNext(root);
        yield(root);
        if (root.branch_ != &b || !root.system_) return;
        std::uint64_t stamp = root.system_->NextTraceStamp();
        std::vector<std::pair<CompUnit*, UnitSlot*>> stack{{&root, root.FirstOutputSlot()}};
        while (!stack.empty()) {
            auto& [x, next] = stack.back();
            if (next == x->OutputEnd()) {
                stack.pop_back();
                continue;
            }
            UnitSlot* s = next;
            next = s->NextOut;
            CompUnit* w = s->Owner;
            if (!s->Leads || w->branch_ != &b || w == &root || w->resolvedInputCount_ != w->inputCount_) continue;
            if (!w->traceSlot_) throw InvalidOperationException("Unexpected null reference has been found at " + w->ToString());
            // A unit of one input is reached once, by this slot: it needs no count, and its
            // count's cache line stays untouched.
            if (w->inputCount_ != 1) {
                if (w->traceStamp_ != stamp) {
                    w->traceStamp_ = stamp;
                    w->tracePending_ = 0;
                    for (UnitSlot* i = w->FirstInputSlot(); i != w->InputEnd(); i = i->NextIn)
                        if (i->Leads && i->Input->branch_ == &b) ++w->tracePending_;
                }
                if (--w->tracePending_ != 0) continue;
            }
            PrefetchNext(*w);
            yield(*w);
            // A unit whose slots are all passed leaves the stack now, so that a long chain keeps
            // it short; the order is the same.
            if (next == x->OutputEnd()) stack.pop_back();
            stack.emplace_back(w, w->FirstOutputSlot());
        }
    }

    static std::vector<CompUnit*> Order(const CompBranch& b) {
        std::vector<CompUnit*> order;
        Walk(b, [&](CompUnit& u) { order.push_back(&u); });
        return order;
    }
};

std::int32_t UnitTrace::Count() const {
    std::int32_t count = 0;
    Tracer::Walk(*branch_, [&](CompUnit&) { ++count; });
    return count;
}

CompUnitEnumeratorPtr UnitTrace::GetEnumerator() const {
    return std::make_shared<VectorEnumerator>(Tracer::Order(*branch_));
}

void UnitTrace::Visit(void (*visit)(void*, CompUnit&), void* context) const {
    Tracer::Walk(*branch_, [&](CompUnit& u) { visit(context, u); });
}

CompBranch::CompBranch(CompUnit& root)
    : number_(branchCounter++),
      root_(&root),
      level_(LevelOf(root)),
      system_(root.System()),
      domain_(root.Domain()),
      trace_(*this) {}

std::string CompBranch::ToString() const {
    return "{root=" + root_->ToString() + ", level=" + NumberText::ToString(level_) + "}";
}

bool CompBranch::Lower(const CompBranch* a, const CompBranch* b) {
    if (!a || !b || a->system_ != b->system_) throw std::invalid_argument("The branches belong to different systems.");
    if (a->level_ != b->level_) return a->level_ < b->level_;
    if (a->domain_ != b->domain_) throw std::invalid_argument("The branches of one level belong to different domains.");
    return a->number_ < b->number_;
}

void DomainBranch::OnCreated() {
    System()->OnBranchCreated(*this);
    Domain()->OnBranchCreated(*this);
}

void DomainBranch::OnRemoved() {
    System()->OnBranchRemoved(*this);
    Domain()->OnBranchRemoved(*this);
}

void DomainBranch::Create() {
    Domain()->BeforeBranchCreated(*this);
    OnCreated();
}

void DomainBranch::Remove() {
    Domain()->BeforeBranchRemoved(*this);
    OnRemoved();
}

void DomainBranchList::Add(DomainBranch& b) {
    if (b.list_ == this) return;
    if (b.list_) ThrowInvalidState();
    b.list_ = this;
    b.prev_ = last_;
    b.next_ = nullptr;
    if (last_) last_->next_ = &b;
    else first_ = &b;
    last_ = &b;
    ++count_;
    ++version_;
}

void DomainBranchList::Remove(DomainBranch& b) {
    if (b.list_ != this) ThrowInvalidState();
    if (b.prev_) b.prev_->next_ = b.next_;
    else first_ = b.next_;
    if (b.next_) b.next_->prev_ = b.prev_;
    else last_ = b.prev_;
    b.list_ = nullptr;
    b.prev_ = b.next_ = nullptr;
    --count_;
    ++version_;
}

bool DomainBranchList::Enumerator::MoveNext() {
    if (version_ != list_->version_) ThrowInvalidState();
    current_ = started_ ? (current_ ? current_->next_ : nullptr) : list_->first_;
    started_ = true;
    return current_ != nullptr;
}

std::vector<DomainBranch*> DomainBranchList::ToVector() const {
    std::vector<DomainBranch*> out;
    for (DomainBranch* b = first_; b; b = b->next_) out.push_back(b);
    return out;
}

DomainBranchList& DomainBranchSplitter::operator[](std::int32_t level) {
    switch (level) {
    case 1: return lists_[0];
    case 2: return lists_[1];
    case 4: return lists_[2];
    default: throw std::invalid_argument("The branch level must be 1, 2 or 4.");
    }
}

const DomainBranchList& DomainBranchSplitter::operator[](std::int32_t level) const {
    return const_cast<DomainBranchSplitter&>(*this)[level];
}

}  // namespace Tarnwell::Lang::Computations
