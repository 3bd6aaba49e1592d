#pragma once
#include <cstdint>

#include "CompUnit.h"

namespace Tarnwell::Lang::Computations {

class SystemUnitList;
class DomainUnitList;

// A unit that can sit in two of its system's lists at once: index 0 (the system's units or its
// collected units) and index 1 (the collection candidates).
class SystemUnit : public CompUnit {
public:
    SystemUnitList* GetList(int i) const { return Links(i).List; }
    SystemUnit* GetPrecedent(int i) const { return Links(i).Precedent; }
    SystemUnit* GetSuccedent(int i) const { return Links(i).Succedent; }
    void SetList(int i, SystemUnitList* l) { Links(i).List = l; }
    void SetPrecedent(int i, SystemUnit* u) { Links(i).Precedent = u; }
    void SetSuccedent(int i, SystemUnit* u) { Links(i).Succedent = u; }

    void OnCollected() override;
    void OnForegroundComputing() override;
    void OnForegroundComputed() override;
    void OnBackgroundComputing() override;
    void OnBackgroundComputed() override;

protected:
    using CompUnit::CompUnit;

private:
    struct ListLinks {
        SystemUnitList* List = nullptr;
        SystemUnit* Precedent = nullptr;
        SystemUnit* Succedent = nullptr;
    };
    // Index 0 or 1; any other index throws std::invalid_argument.
    ListLinks& Links(int i);
    const ListLinks& Links(int i) const;

    ListLinks links_[2];
};

// A unit that also sits in its domain's unit list.
class DomainUnit : public SystemUnit {
public:
    // Appends the unit to its space's table, its domain's list and its system's list, then OnCreated.
    void Create() override;
    // Takes the unit out of its table, its domain's list and the collected units, then leaves the graph.
    void Remove() override;

protected:
    using SystemUnit::SystemUnit;
    // The unit's entry in its space's name table.
    virtual void AddToTable() {}
    virtual void RemoveFromTable() {}

private:
    friend class DomainUnitList;
    DomainUnitList* domainList_ = nullptr;
    DomainUnit* domainNext_ = nullptr;
    DomainUnit* domainPrev_ = nullptr;
};

// An intrusive list of units over one link index of SystemUnit.
class SystemUnitList final : public CompUnitCollection {
public:
    SystemUnitList(CompSystem& owner, int linkIndex) : owner_(&owner), linkIndex_(linkIndex) {}
    SystemUnitList(const SystemUnitList&) = delete;
    SystemUnitList& operator=(const SystemUnitList&) = delete;

    CompSystem& Owner() const { return *owner_; }
    int LinkIndex() const { return linkIndex_; }
    SystemUnit* First() const { return first_; }
    SystemUnit* Last() const { return last_; }
    std::int32_t Version() const { return version_; }
    bool Contains(const SystemUnit& u) const { return u.GetList(linkIndex_) == this; }

    // Appends u; nothing when u is in this list already; InvalidOperationException when u is in
    // another list of the same index.
    void Add(SystemUnit& u);
    // InvalidOperationException when u is not in this list.
    void Remove(SystemUnit& u);
    void Clear();

    std::int32_t Count() const override { return count_; }
    // Enumerates from first to last; the returned unit may be taken out of the list meanwhile.
    CompUnitEnumeratorPtr GetEnumerator() const override;

private:
    CompSystem* owner_;
    int linkIndex_;
    SystemUnit* first_ = nullptr;
    SystemUnit* last_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t version_ = 0;
};

// The units of one domain, in creation order.
class DomainUnitList final : public CompUnitCollection {
public:
    DomainUnitList() = default;
    DomainUnitList(const DomainUnitList&) = delete;
    DomainUnitList& operator=(const DomainUnitList&) = delete;

    DomainUnit* First() const { return first_; }
    DomainUnit* Last() const { return last_; }
    std::int32_t Version() const { return version_; }
    bool Contains(const DomainUnit& u) const { return u.domainList_ == this; }

    void Add(DomainUnit& u);
    void Remove(DomainUnit& u);

    std::int32_t Count() const override { return count_; }
    // Enumerates from first to last; a change of the list meanwhile is an internal error.
    CompUnitEnumeratorPtr GetEnumerator() const override;

private:
    DomainUnit* first_ = nullptr;
    DomainUnit* last_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t version_ = 0;
};

}  // namespace Tarnwell::Lang::Computations
