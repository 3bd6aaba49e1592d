#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/names/INamed.h"
#include "model/names/Name.h"
#include "model/names/NameEvents.h"

namespace Tarnwell::Names {

// The references that wait for a name to appear in one name collection, by the name each awaits.
// An addition or a rename of the collection reaches only the waiters of its name, in the order in
// which they began to wait: were each waiter to watch the collection itself, every addition would
// reach all of them, and a model whose equations read many names still to come would be quadratic
// to build. Owned by its collection (a NameSet or a NameList); it watches the collection's events
// from its first waiter on, at the place among the collection's handlers that a waiter then took.
class NameWaiters final : public INameChangeAgent {
public:
    // What a waiter hears: its name added; a member about to take its name, and the same member
    // once it has.
    class Waiter {
    public:
        virtual void NameAdded(INamed* item) = 0;
        virtual void NameTaking(const Name& name) = 0;
        virtual void NameTaken(INamed* item) = 0;

    protected:
        ~Waiter() = default;
    };
    struct Ticket;
    using TicketPtr = std::shared_ptr<Ticket>;

    explicit NameWaiters(INameCollection& collection) : collection_(&collection) {}
    NameWaiters(const NameWaiters&) = delete;
    NameWaiters& operator=(const NameWaiters&) = delete;

    // The waiter waits for name until its ticket is removed.
    TicketPtr Add(const Name& name, Waiter& waiter);
    void Remove(const TicketPtr& ticket);
    std::size_t Count() const { return count_; }

private:
    void Watch();
    // The tickets of name, in the order their waiters began to wait; each may be removed while an
    // earlier one is served.
    std::vector<TicketPtr> Of(const Name& name) const;
    void Added(INamed* item);
    void RangeAdded(const NameRange& range);
    void Changing(const Name& newName);
    void Changed(const Name& newName, INamed* item);

    INameCollection* collection_;
    std::unordered_map<Name, std::vector<TicketPtr>, NameHash> byName_;
    std::size_t count_ = 0;
    std::uint64_t next_ = 0;
    std::uint64_t passes_ = 0;  // ranges served, to serve each waiter of a range once
    bool watching_ = false;
    // The handlers, kept so that the collection calls the same ones for as long as it lives.
    NameEventHandler setAdded_;
    NameRangeEventHandler rangeAdded_;
    NameChangeHandler setChanging_, setChanged_;
    IndexedNameEventHandler listAdded_;
    IndexedNameChangeHandler listChanging_, listChanged_;
};

struct NameWaiters::Ticket {
    Waiter* waiter;
    Name name;
    std::uint64_t order;
    std::size_t index;  // in its name's list
    bool live = true;
    bool taking = false;  // told that a member takes its name, not yet that it has
    std::uint64_t pass = 0;
};

}  // namespace Tarnwell::Names
