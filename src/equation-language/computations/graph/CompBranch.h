#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "equation-language/computations/units/UnitCollections.h"

namespace Tarnwell::Lang::Computations {

class CompUnit;
class CompSystem;
class CompDomain;
class CompBranch;
class DomainBranchList;

// The units of a branch in trace order: the root first, then every unit after all its inputs of
// the branch. Each enumeration computes the order afresh and leaves the graph untouched.
class UnitTrace final : public CompUnitCollection {
public:
    explicit UnitTrace(const CompBranch& branch) : branch_(&branch) {}
    std::int32_t Count() const override;
    CompUnitEnumeratorPtr GetEnumerator() const override;

    // Hands the units to visit in the same order as the trace reaches them, without a list: a
    // caller that reads each unit as it comes finds it still in cache.
    template <typename F>
    void ForEach(F&& visit) const {
        using Fn = std::remove_reference_t<F>;
        Visit([](void* f, CompUnit& u) { (*static_cast<Fn*>(f))(u); }, const_cast<void*>(static_cast<const void*>(&visit)));
    }

private:
    void Visit(void (*visit)(void*, CompUnit&), void* context) const;

    const CompBranch* branch_;
};

// A chain of units computed together under one root unit: level 1 for constants, 2 for
// parameters, 4 for values that change with time.
class CompBranch {
public:
    explicit CompBranch(CompUnit& root);
    virtual ~CompBranch() = default;
    CompBranch(const CompBranch&) = delete;
    CompBranch& operator=(const CompBranch&) = delete;

    std::int64_t Number() const { return number_; }
    CompUnit& Root() const { return *root_; }
    std::int32_t Level() const { return level_; }
    CompSystem* System() const { return system_; }
    CompDomain* Domain() const { return domain_; }
    const UnitTrace& Trace() const { return trace_; }

    virtual void OnCreated() {}
    virtual void OnRemoved() {}
    std::string ToString() const;

    // The order of branches of one system: by level, then (in one domain) by creation number.
    // A null or foreign b, or equal levels in different domains, give std::invalid_argument.
    static bool Lower(const CompBranch* a, const CompBranch* b);
    static bool Higher(const CompBranch* a, const CompBranch* b) { return Lower(b, a); }

private:
    std::int64_t number_;
    CompUnit* root_;
    std::int32_t level_;
    CompSystem* system_;
    CompDomain* domain_;
    UnitTrace trace_;
};

// A branch that sits in its domain's list of its level.
class DomainBranch : public CompBranch {
public:
    using CompBranch::CompBranch;

    void OnCreated() override;
    void OnRemoved() override;
    virtual void Create();
    virtual void Remove();

private:
    friend class DomainBranchList;
    DomainBranchList* list_ = nullptr;
    DomainBranch* next_ = nullptr;
    DomainBranch* prev_ = nullptr;
};

// The branches of one level of a domain, in creation order.
class DomainBranchList {
public:
    DomainBranchList() = default;
    DomainBranchList(const DomainBranchList&) = delete;
    DomainBranchList& operator=(const DomainBranchList&) = delete;

    DomainBranch* First() const { return first_; }
    std::int32_t Count() const { return count_; }
    std::int32_t Version() const { return version_; }
    bool Contains(const DomainBranch& b) const { return b.list_ == this; }
    void Add(DomainBranch& b);
    void Remove(DomainBranch& b);
    static DomainBranch* Next(const DomainBranch& b) { return b.next_; }

    // Walks from first to last; a change of the list meanwhile is an internal error.
    class Enumerator {
    public:
        explicit Enumerator(const DomainBranchList& list) : list_(&list), version_(list.version_) {}
        bool MoveNext();
        DomainBranch* Current() const { return current_; }

    private:
        const DomainBranchList* list_;
        std::int32_t version_;
        DomainBranch* current_ = nullptr;
        bool started_ = false;
    };
    Enumerator GetEnumerator() const { return Enumerator(*this); }
    std::vector<DomainBranch*> ToVector() const;

private:
    DomainBranch* first_ = nullptr;
    DomainBranch* last_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t version_ = 0;
};

// A domain's branch lists of levels 1, 2 and 4.
class DomainBranchSplitter {
public:
    // Levels other than 1, 2 and 4 give std::invalid_argument.
    DomainBranchList& operator[](std::int32_t level);
    const DomainBranchList& operator[](std::int32_t level) const;

private:
    DomainBranchList lists_[3];
};

}  // namespace Tarnwell::Lang::Computations
