#include "UnitOrder.h"

#include <algorithm>

#include "CompUnit.h"
#include "UnitLinks.h"

namespace Tarnwell::Lang::Computations {

namespace {

// The two searches of one move mark the units they pass in one field: the move's number above
// two bits, one bit per search.
constexpr std::uint64_t AheadBit = 1;
constexpr std::uint64_t BehindBit = 2;

bool Marked(std::uint64_t mark, std::uint64_t move, std::uint64_t bit) { return mark >> 2 == move && (mark & bit) != 0; }

std::uint64_t Mark(std::uint64_t mark, std::uint64_t move, std::uint64_t bit) {
    return (mark >> 2 == move ? mark : move << 2) | bit;
}

}  // namespace

void UnitOrder::Place(CompUnit& u) {
    u.orderPrev_ = last_;
    u.orderNext_ = nullptr;
    u.listed_ = true;
    if (last_) last_->orderNext_ = &u;
    else first_ = &u;
    last_ = &u;
    if (!u.orderPrev_) u.order_ = 0;
    else if (u.orderPrev_->order_ <= Highest - Spacing) u.order_ = u.orderPrev_->order_ + Spacing;
    else Spread(u.orderPrev_, nullptr, 1);
}

void UnitOrder::Unlink(CompUnit& u) {
    if (u.orderPrev_) u.orderPrev_->orderNext_ = u.orderNext_;
    else first_ = u.orderNext_;
    if (u.orderNext_) u.orderNext_->orderPrev_ = u.orderPrev_;
    else last_ = u.orderPrev_;
    u.orderPrev_ = u.orderNext_ = nullptr;
    u.listed_ = false;
}

// Gives the count units between left and right (exclusive; null for the ends of the list) labels
// spread evenly between theirs, widening the span over neighbours until the gaps are wide enough.
void UnitOrder::Spread(CompUnit* left, CompUnit* right, std::size_t count) {
    std::int64_t low = left ? left->order_ : Lowest;
    std::int64_t high = right ? right->order_ : Highest;
    auto gap = [&] { return (high - low) / static_cast<std::int64_t>(count + 1); };
    while (gap() < MinSpacing && (left || right)) {
        if (left) {
            left = left->orderPrev_;
            low = left ? left->order_ : Lowest;
            ++count;
        }
        if (right) {
            right = right->orderNext_;
            high = right ? right->order_ : Highest;
            ++count;
        }
    }
    const std::int64_t step = gap();
    std::int64_t label = low;
    for (CompUnit* u = left ? left->orderNext_ : first_; u != right; u = u->orderNext_) {
        label += step;
        u->order_ = label;
    }
    // An unordered slot's end may be among the relabelled units.
    if (!unordered_.empty()) {
        ceiling_ = std::max(ceiling_, label);
        floor_ = std::min(floor_, low + step);
    }
}

void UnitOrder::Move(std::vector<CompUnit*>& run, CompUnit& anchor, bool before) {
    std::sort(run.begin(), run.end(), [](const CompUnit* a, const CompUnit* b) { return a->order_ < b->order_; });
    for (CompUnit* u : run) Unlink(*u);
    CompUnit* left = before ? anchor.orderPrev_ : &anchor;
    CompUnit* right = before ? &anchor : anchor.orderNext_;
    CompUnit* prev = left;
    for (CompUnit* u : run) {
        u->orderPrev_ = prev;
        u->listed_ = true;
        if (prev) prev->orderNext_ = u;
        else first_ = u;
        prev = u;
    }
    prev->orderNext_ = right;
    if (right) right->orderPrev_ = prev;
    else last_ = prev;
    Spread(left, right, run.size());
}

// Searches from both ends at once, one unit a side in turn, following ordered slots within the
// labels between the ends: a search that meets the other end has found a cycle; the first that
// runs out has found every unit that must move. Everything that allocates comes before the first
// label changes.
bool UnitOrder::Order(CompUnit& input, CompUnit& owner) {
    if (&input == &owner) return false;
    const std::int64_t low = owner.order_;
    const std::int64_t high = input.order_;
    if (high < low) return true;

    const std::uint64_t move = ++mark_;
    aheadStack_.clear();
    behindStack_.clear();
    ahead_.clear();
    behind_.clear();
    owner.orderMark_ = Mark(owner.orderMark_, move, AheadBit);
    aheadStack_.push_back(&owner);
    ahead_.push_back(&owner);
    input.orderMark_ = Mark(input.orderMark_, move, BehindBit);
    behindStack_.push_back(&input);
    behind_.push_back(&input);
    for (;;) {
        if (behindStack_.empty()) {
            Move(behind_, owner, true);
            return true;
        }
        if (aheadStack_.empty()) {
            Move(ahead_, input, false);
            return true;
        }
        CompUnit* w = aheadStack_.back();
        aheadStack_.pop_back();
        for (UnitSlot* s = w->FirstOutputSlot(); s != w->OutputEnd(); s = s->NextOut) {
            if (s->Unordered >= 0) continue;
            CompUnit* z = s->Owner;
            if (z == &input) return false;
            if (!z->listed_ || z->order_ >= high || Marked(z->orderMark_, move, AheadBit)) continue;
            z->orderMark_ = Mark(z->orderMark_, move, AheadBit);
            aheadStack_.push_back(z);
            ahead_.push_back(z);
        }
        CompUnit* v = behindStack_.back();
        behindStack_.pop_back();
        for (UnitSlot* s = v->FirstInputSlot(); s != v->InputEnd(); s = s->NextIn) {
            if (s->Unordered >= 0) continue;
            CompUnit* z = s->Input;
            if (z == &owner) return false;
            if (!z->listed_ || z->order_ <= low || Marked(z->orderMark_, move, BehindBit)) continue;
            z->orderMark_ = Mark(z->orderMark_, move, BehindBit);
            behindStack_.push_back(z);
            behind_.push_back(z);
        }
    }
}

void UnitOrder::Insert(UnitSlot& s) {
    if (!Order(*s.Input, *s.Owner)) List(s);
}

void UnitOrder::Erase(UnitSlot& s) {
    if (s.Unordered >= 0) {
        Unlist(s);
        return;
    }
    // Only a slot between the ends of the unordered ones can have been on their cycles.
    if (!unordered_.empty() && s.Input->order_ >= floor_ && s.Owner->order_ <= ceiling_) stale_ = true;
}

void UnitOrder::Forget(CompUnit& u) {
    for (UnitSlot* s = u.FirstInputSlot(); s != u.InputEnd(); s = s->NextIn)
        if (s->Unordered >= 0) Unlist(*s);
    for (UnitSlot* s = u.FirstOutputSlot(); s != u.OutputEnd(); s = s->NextOut)
        if (s->Unordered >= 0) Unlist(*s);
    if (u.listed_) Unlink(u);
}

std::int64_t UnitOrder::CycleBound(const CompUnit& u) {
    if (unordered_.empty()) return u.order_;
    if (stale_) Retry();
    return unordered_.empty() ? u.order_ : std::max(u.order_, ceiling_);
}

void UnitOrder::List(UnitSlot& s) {
    unordered_.push_back(&s);
    s.Unordered = static_cast<std::int32_t>(unordered_.size() - 1);
    ceiling_ = std::max(ceiling_, s.Input->order_);
    floor_ = std::min(floor_, s.Owner->order_);
}

void UnitOrder::Unlist(UnitSlot& s) {
    const auto i = static_cast<std::size_t>(s.Unordered);
    UnitSlot* last = unordered_.back();
    unordered_[i] = last;
    last->Unordered = static_cast<std::int32_t>(i);
    unordered_.pop_back();
    s.Unordered = -1;
    if (unordered_.empty()) {
        ceiling_ = None;
        floor_ = std::numeric_limits<std::int64_t>::max();
        stale_ = false;
    }
}

void UnitOrder::Retry() {
    if (unordered_.size() <= RetryLimit) {
        // From the back: a slot unlisted at i takes the place of one already tried.
        for (std::size_t i = unordered_.size(); i-- > 0;) {
            UnitSlot* s = unordered_[i];
            if (Order(*s->Input, *s->Owner)) Unlist(*s);
        }
        if (!unordered_.empty()) {
            ceiling_ = None;
            floor_ = std::numeric_limits<std::int64_t>::max();
            for (const UnitSlot* s : unordered_) {
                ceiling_ = std::max(ceiling_, s->Input->order_);
                floor_ = std::min(floor_, s->Owner->order_);
            }
        }
    }
    stale_ = false;
}

}  // namespace Tarnwell::Lang::Computations
