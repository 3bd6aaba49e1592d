#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarnwell::Lang::Computations {

// A deferred operation: it runs when the outermost operation bracket of its system closes.
class CompOperation {
public:
    virtual ~CompOperation() = default;
    virtual void Operate() = 0;
    virtual std::string ToString() const { return {}; }
};
using CompOperationPtr = std::shared_ptr<CompOperation>;

// The deferred operations of a system, last pushed on top.
class CompOperationStack {
public:
    void Push(CompOperationPtr op);
    // InvalidOperationException on an empty stack.
    CompOperationPtr Pop();
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    std::int32_t Version() const { return version_; }
    // Copies from the top down.
    std::vector<CompOperationPtr> ToVector() const { return {items_.rbegin(), items_.rend()}; }

    // Walks from the top; fails with InvalidOperationException once the stack has changed.
    class Enumerator {
    public:
        explicit Enumerator(const CompOperationStack& stack)
            : stack_(&stack), version_(stack.version_), next_(stack.items_.size()) {}
        bool MoveNext();
        const CompOperationPtr& Current() const { return stack_->items_[next_]; }

    private:
        const CompOperationStack* stack_;
        std::int32_t version_;
        std::size_t next_;
    };
    Enumerator GetEnumerator() const { return Enumerator(*this); }

private:
    std::vector<CompOperationPtr> items_;
    std::int32_t version_ = 0;
};

}  // namespace Tarnwell::Lang::Computations
