/*
 * Passes a collection's additions and renames on to the waiters of the name concerned. The first
 * Add hooks the handlers to the collection; after that each event looks up its name in byName_ and
 * calls the waiters found. A waiter may remove tickets, its own or others, while it is being told,
 * so deliveries to several waiters run over copies and skip tickets that are no longer live.
 */
#include "model/names/NameWaiters.h"

#include <algorithm>

namespace Tarnwell::Names {

NameWaiters::TicketPtr NameWaiters::Add(const Name& name, Waiter& waiter) {
    if (!watching_) Watch();
    std::vector<TicketPtr>& list = byName_[name];
    auto ticket = std::make_shared<Ticket>(Ticket{&waiter, name, next_++, list.size()});
    list.push_back(ticket);
    ++count_;
    return ticket;
}

// The last ticket fills the gap, so removal needs no search or shifting: taking A out of A, B, C
// leaves C, B, with C's index now 0. The list thus loses its waiting order, which Of restores by
// sorting. Clearing live first also stops a delivery that still holds the ticket.
void NameWaiters::Remove(const TicketPtr& ticket) {
    if (!ticket || !ticket->live) return;
    ticket->live = false;
    auto it = byName_.find(ticket->name);
    if (it == byName_.end()) return;
    std::vector<TicketPtr>& list = it->second;
    const std::size_t i = ticket->index;
    if (i < list.size() && list[i] == ticket) {
        if (i + 1 != list.size()) {
            list[i] = std::move(list.back());
            list[i]->index = i;
        }
        list.pop_back();
        --count_;
    }
    if (list.empty()) byName_.erase(it);
}

// The collection's handlers are bound to this object, which counts as a name change agent as each
// waiter did: they take the waiters' place among the collection's handlers.
void NameWaiters::Watch() {
    watching_ = true;
    if (auto* set = dynamic_cast<INameSet*>(collection_)) {
        setAdded_ = Bind<NameEventArgs>(this, [this](NameEventArgs& e) { Added(e.Item); });
        rangeAdded_ = Bind<NameRangeEventArgs>(this, [this](NameRangeEventArgs& e) { RangeAdded(e.Range); });
        setChanging_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs& e) { Changing(e.NewName); });
        setChanged_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs& e) { Changed(e.NewName, e.Item); });
        set->AddNameAdded(setAdded_);
        set->AddRangeAdded(rangeAdded_);
        set->AddNameChanging(setChanging_);
        set->AddNameChanged(setChanged_);
    } else if (auto* list = dynamic_cast<INameList*>(collection_)) {
        listAdded_ = Bind<IndexedNameEventArgs>(this, [this](IndexedNameEventArgs& e) { Added(e.Item); });
        listChanging_ = Bind<IndexedNameChangeArgs>(this, [this](IndexedNameChangeArgs& e) { Changing(e.NewName); });
        listChanged_ = Bind<IndexedNameChangeArgs>(this, [this](IndexedNameChangeArgs& e) { Changed(e.NewName, e.Item); });
        list->AddNameAdded(listAdded_);
        list->AddNameChanging(listChanging_);
        list->AddNameChanged(listChanged_);
    }
}

std::vector<NameWaiters::TicketPtr> NameWaiters::Of(const Name& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return {};
    std::vector<TicketPtr> tickets = it->second;
    if (tickets.size() > 1)
        std::sort(tickets.begin(), tickets.end(), [](const TicketPtr& a, const TicketPtr& b) { return a->order < b->order; });
    return tickets;
}

void NameWaiters::Added(INamed* item) {
    if (byName_.empty() || !item) return;
    for (const TicketPtr& t : Of(item->GetName()))
        if (t->live) t->waiter->NameAdded(item);
}

// Each waiter takes the first item of its name in the range, the waiters in their order.
void NameWaiters::RangeAdded(const NameRange& range) {
    if (byName_.empty()) return;
    // Passes count from 1 and a new ticket holds 0, so no fresh ticket looks already served.
    const std::uint64_t pass = ++passes_;
    // One item awaited by one waiter, as each item a model is built from: serve it at once. The
    // ticket may go while its waiter is told, so nothing of it is read after the call.
    if (range.size() == 1 && range.front()) {
        auto it = byName_.find(range.front()->GetName());
        if (it == byName_.end()) return;
        if (it->second.size() == 1) {
            Ticket& t = *it->second.front();
            t.pass = pass;
            if (t.live) t.waiter->NameAdded(range.front());
            return;
        }
    }
    // Waiters are gathered first and told afterwards, because a call may change byName_ under the
    // loop. Sorting then restores the waiting order across names: for a range x, y with x's waiter
    // at order 7 and y's at 3, y's is told first.
    std::vector<std::pair<TicketPtr, INamed*>> served;
    for (INamed* item : range) {
        if (!item) continue;
        auto it = byName_.find(item->GetName());
        if (it == byName_.end()) continue;
        for (const TicketPtr& t : it->second)
            if (t->pass != pass) {
                t->pass = pass;
                served.emplace_back(t, item);
            }
    }
    std::sort(served.begin(), served.end(), [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
    for (const auto& [t, item] : served)
        if (t->live) t->waiter->NameAdded(item);
}

void NameWaiters::Changing(const Name& newName) {
    if (byName_.empty()) return;
    for (const TicketPtr& t : Of(newName))
        if (t->live) {
            // Set before the call, so Changed later reaches just those waiters that heard of the
            // rename beforehand; one that begins to wait in between is passed over.
            t->taking = true;
            t->waiter->NameTaking(newName);
        }
}

void NameWaiters::Changed(const Name& newName, INamed* item) {
    if (byName_.empty()) return;
    for (const TicketPtr& t : Of(newName))
        if (t->live && t->taking) {
            // Cleared before the call, so the ticket is ready for another rename even if the
            // waiter sets one off.
            t->taking = false;
            t->waiter->NameTaken(item);
        }
}

}  // namespace Tarnwell::Names
