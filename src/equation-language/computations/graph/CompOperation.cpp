/*
 * Keeps deferred operations in a vector whose back is the top, counting each push and pop so that
 * an enumerator can tell when its walk is stale.
 */
#include "CompOperation.h"

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {

void CompOperationStack::Push(CompOperationPtr op) {
    items_.push_back(std::move(op));
    ++version_;
}

CompOperationPtr CompOperationStack::Pop() {
    if (items_.empty()) throw InvalidOperationException("Stack empty.");
    CompOperationPtr op = std::move(items_.back());
    items_.pop_back();
    ++version_;
    return op;
}

bool CompOperationStack::Enumerator::MoveNext() {
    if (version_ != stack_->version_)
        throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
    // With 3 items next_ starts at 3, so Current() reads 2, 1, 0.
    if (next_ == 0) return false;
    --next_;
    return true;
}

}  // namespace Tarnwell::Lang::Computations
