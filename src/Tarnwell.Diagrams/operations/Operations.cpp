#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/operations/OperationMarkers.h"
#include "Tarnwell.Diagrams/operations/SourceOperationRegister.h"
#include "platform/Containers.h"
#include "platform/Format.h"
#include "platform/NumberText.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Operations {

namespace {

[[noreturn]] void MissingKey(std::string_view id) {
    throw std::out_of_range("The given key '" + std::string(id) + "' was not present in the dictionary.");
}

}  // namespace

std::string OperationElementInfo::ToString() const {
    return "{ ElementId = \"" + ElementId + "\"; ParentId = " + (ParentId ? "Some \"" + *ParentId + "\"" : "None") +
           "; Counter = " + NumberText::ToString(Counter) + " }";
}

UndoableOperationPtr CancelSourceOperation::CreateUndoable(IOperationContext&) {
    throw std::runtime_error("Operation Cancel is not supported");
}

// OperationElementDictionary

const OperationElementPtr& OperationElementDictionary::at(std::string_view id) const {
    const OperationElementPtr* element = Find(id);
    if (!element) MissingKey(std::string(id));
    return *element;
}

// OperationContext

const OperationElementPtr* OperationContext::ActiveView::Find(std::string_view id) const {
    auto it = c_.entries_.find(id);
    return it == c_.entries_.end() || !it->second.active ? nullptr : &it->second.active;
}

void OperationContext::ActiveView::ForEach(
    const std::function<void(const std::string&, const OperationElementPtr&)>& visit) const {
    for (const auto& [id, entry] : c_.entries_)
        if (entry.active) visit(id.ToString(), entry.active);
}

const OperationElementPtr* OperationContext::ReferencedView::Find(std::string_view id) const {
    auto it = c_.entries_.find(id);
    return it == c_.entries_.end() || it->second.counter == 0 ? nullptr : &it->second.referenced;
}

void OperationContext::ReferencedView::ForEach(
    const std::function<void(const std::string&, const OperationElementPtr&)>& visit) const {
    for (const auto& [id, entry] : c_.entries_)
        if (entry.counter > 0) visit(id.ToString(), entry.referenced);
}

void OperationContext::Release(Entries::iterator it) {
    if (it->second.active || it->second.counter != 0) return;
    if (&*it == lastParent_) lastParent_ = nullptr;
    entries_.erase(it);
}

OperationContext::Record& OperationContext::RecordOf(std::string_view id) {
    // One hash of the id, found or made; the key is built beside the look-up, without allocating.
    return *entries_.try_emplace(Key(id)).first;
}

OperationContext::Record& OperationContext::ParentRecord(const IOperationElement& parent) {
    // The nodes of one graph share their parent: its record is kept from the last look-up, and
    // taken again while it still stands under the parent's present id.
    const std::string& id = parent.Id();
    if (!lastParent_ || std::string_view(lastParent_->first) != id) lastParent_ = &RecordOf(id);
    return *lastParent_;
}

void OperationContext::Activate(Record& record, OperationElementPtr element) {
    Entry& entry = record.second;
    if (entry.active)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + record.first.ToString());
    entry.active = std::move(element);
    ++activeCount_;
}

void OperationContext::AddActivity(const std::string& id, OperationElementPtr element) {
    Activate(RecordOf(id), std::move(element));
}

void OperationContext::RemoveActivity(const std::string& id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.active) return;
    // The element may go with its entry; only after the entries are consistent.
    OperationElementPtr released = std::move(it->second.active);
    --activeCount_;
    Release(it);
}

void OperationContext::AddReference(const std::string& id, OperationElementPtr element) {
    Reference(RecordOf(id), std::move(element));
}

void OperationContext::Register(const std::string& id, OperationElementPtr element) {
    Record& record = RecordOf(id);
    Reference(record, element);
    Activate(record, std::move(element));
}

void OperationContext::Reference(Record& first, OperationElementPtr element) {
    // Each step checks before it changes anything, so a failing step leaves its entry as it was.
    // The ids are the caller's and the ancestors' own, which the records keep alive. An ancestor
    // is taken hold of only where its record does not hold it yet.
    Record* record = &first;
    IOperationElement* current = element.get();
    OperationElementPtr held = std::move(element);
    for (;;) {
        IOperationElement* parent = current->ParentElement();
        Entry& entry = record->second;
        if (entry.counter == 0) {
            // A new record; an active element's entry may be there without one.
            if (parent) entry.parent = &ParentRecord(*parent);
            entry.counter = 1;
            entry.referenced = held ? std::move(held) : current->SharedElement();
            ++referencedCount_;
            if (!parent) return;
        } else {
            if (parent && entry.parent && std::string_view(entry.parent->first) != parent->Id())
                throw std::runtime_error("Invalid parent element id.");
            ++entry.counter;
            if (entry.referenced.get() != current) entry.referenced = held ? std::move(held) : current->SharedElement();
            // The parent already counts this child.
            if (!parent || entry.parent) return;
            entry.parent = &ParentRecord(*parent);
        }
        record = entry.parent;
        current = parent;
        held = nullptr;
    }
}

void OperationContext::RemoveReference(const std::string& id) {
    auto it = entries_.find(id);
    for (;;) {
        if (it == entries_.end() || it->second.counter == 0)
            MissingKey(it == entries_.end() ? std::string_view(id) : std::string_view(it->first));
        Entry& entry = it->second;
        if (entry.counter > 1) {
            --entry.counter;
            return;
        }
        Record* parent = entry.parent;
        entry.parent = nullptr;
        entry.counter = 0;
        --referencedCount_;
        // The element may go with its last reference; only after the entries are consistent.
        OperationElementPtr released = std::move(entry.referenced);
        Release(it);
        if (!parent) return;
        it = entries_.find(std::string_view(parent->first));
    }
}

std::optional<OperationElementInfo> OperationContext::FindReference(const std::string& id) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.counter == 0) return std::nullopt;
    OperationElementInfo info;
    info.ElementId = it->first.ToString();
    if (it->second.parent) info.ParentId = it->second.parent->first.ToString();
    info.Counter = it->second.counter;
    return info;
}

bool OperationContext::HasStepsOf(const std::string& id) const {
    auto start = entries_.find(id);
    if (start == entries_.end() || start->second.counter == 0) return false;
    // Every record below the element, by parent.
    using RecordPtr = const Record*;
    std::unordered_map<RecordPtr, std::vector<RecordPtr>> children;
    for (const auto& record : entries_)
        if (record.second.counter > 0 && record.second.parent) children[record.second.parent].push_back(&record);
    // A record is only a registration when its element is active and counts one for itself and
    // one for each record below it, each of them such a registration too.
    std::vector<RecordPtr> todo{&*start};
    while (!todo.empty()) {
        RecordPtr record = todo.back();
        todo.pop_back();
        auto below = children.find(record);
        const std::size_t n = below == children.end() ? 0 : below->second.size();
        if (!record->second.active || record->second.counter != static_cast<std::int32_t>(n + 1)) return true;
        if (below != children.end()) todo.insert(todo.end(), below->second.begin(), below->second.end());
    }
    return false;
}

void OperationContext::Reserve(std::size_t adding) { ReserveMore(entries_, adding); }

void OperationContext::Clear() {
    // Moved out first: destroying an element must not meet half-cleared dictionaries.
    Entries entries = std::move(entries_);
    entries_.clear();
    lastParent_ = nullptr;
    activeCount_ = 0;
    referencedCount_ = 0;
}

bool OperationContextModule::checkActivity(OperationLevel level, const std::string& id,
                                           const IOperationContext& context) {
    if (context.ActiveElements().count(id) != 0) return true;
    if (level == OperationLevel::OuterLevel) return false;
    throw std::runtime_error(Format("There is no active element %s", id));
}

const OperationElementPtr& OperationContextModule::Find(const OperationElementDictionary& dictionary,
                                                        const std::string& id) {
    return dictionary.at(id);
}

SourceMarker MarkerOf(const ISourceOperation& operation) {
    return PerClass::Remembered<SourceMarker>(typeid(operation), [&] {
        if (dynamic_cast<const BeginSourceOperation*>(&operation)) return SourceMarker::Begin;
        if (dynamic_cast<const EndSourceOperation*>(&operation)) return SourceMarker::End;
        if (dynamic_cast<const CancelSourceOperation*>(&operation)) return SourceMarker::Cancel;
        return SourceMarker::None;
    });
}

// SourceOperationRegister

void SourceOperationRegister::Log(SourceOperationPtr operation) {
    const SourceMarker marker = MarkerOf(*operation);
    const bool begin = marker == SourceMarker::Begin;
    bool opening, closing;
    if (begin) {
        ++begins_;
        opening = begins_ == 1;
        closing = false;
    } else if (marker == SourceMarker::End || marker == SourceMarker::Cancel) {
        --begins_;
        opening = false;
        closing = begins_ == 0;
    } else {
        opening = closing = begins_ == 0;
    }
    SourceOperationEventArgs args(std::move(operation), opening, closing);
    // Whatever a handler logs meanwhile counts as nested; the count is restored on every exit,
    // and a bracket whose opening failed does not stay counted.
    struct Nested {
        std::int32_t& begins;
        bool begin;
        bool done = false;
        ~Nested() {
            --begins;
            if (!done && begin) --begins;
        }
    } nested{begins_, begin};
    ++begins_;
    operationLogging_.Invoke(args);
    logger_->Log(args.Operation);
    operationLogged_.Invoke(args);
    nested.done = true;
}

}  // namespace Tarnwell::Diagrams::Operations
