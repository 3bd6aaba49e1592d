#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "Tarnwell.Diagrams/operations/OperationElementInfo.h"
#include "Tarnwell.Diagrams/operations/OperationLevel.h"

namespace Tarnwell::Diagrams::Operations {

// The map from ids to live elements for one project form. An element is active while it is
// loaded into a graph of the context, and referenced while some undoable operation names it or
// a child of it; the referenced entries hold the elements, so a removed node stays alive while an
// operation may bring it back. The context must outlive every undoable operation made in it:
// clear the action log before the context.
class OperationContext final : public IOperationContext {
public:
    explicit OperationContext(std::string id) : id_(std::move(id)), active_(*this), referenced_(*this) {}
    OperationContext(const OperationContext&) = delete;
    OperationContext& operator=(const OperationContext&) = delete;

    const std::string& Id() const { return id_; }
    const OperationElementDictionary& ActiveElements() const override { return active_; }
    const OperationElementDictionary& ReferencedElements() const override { return referenced_; }

    // A duplicate id is the dictionary's duplicate-key error.
    void AddActivity(const std::string& id, OperationElementPtr element) override;
    void RemoveActivity(const std::string& id) override;
    // Counts a reference of the element and keeps its ancestors referenced.
    void AddReference(const std::string& id, OperationElementPtr element) override;
    // An id without entry is the dictionary's missing-key error.
    void RemoveReference(const std::string& id) override;
    // Both with one look-up of the id.
    void Register(const std::string& id, OperationElementPtr element) override;
    std::optional<OperationElementInfo> FindReference(const std::string& id) const override;
    // Walks every record once.
    bool HasStepsOf(const std::string& id) const override;
    void Reserve(std::size_t adding) override;
    void Clear();

private:
    // What the context knows of one id: the element while it is active, and while it is
    // referenced the element, the count of its references and of its distinct child entries, and
    // the entry of its parent as first seen (which counts this entry while it is referenced).
    // One entry serves both roles, so that registering an element makes one entry.
    struct Entry;
    // An id as its entry keeps it: the 36 characters of a guid fit in the entry itself, so that
    // an entry takes one allocation; a longer id is kept on the heap.
    class Key {
    public:
        explicit Key(std::string_view id) : size_(id.size()) {
            char* to = inline_;
            if (size_ > Inline) {
                heap_ = std::make_unique<char[]>(size_);
                to = heap_.get();
            }
            if (size_ > 0) std::memcpy(to, id.data(), size_);
        }
        Key(Key&& o) noexcept : size_(o.size_), heap_(std::move(o.heap_)) {
            if (!heap_ && size_ > 0) std::memcpy(inline_, o.inline_, size_);
        }
        Key(const Key&) = delete;
        Key& operator=(const Key&) = delete;
        Key& operator=(Key&&) = delete;
        operator std::string_view() const noexcept { return {heap_ ? heap_.get() : inline_, size_}; }
        std::string ToString() const { return std::string(std::string_view(*this)); }

    private:
        static constexpr std::size_t Inline = 40;
        std::size_t size_;
        std::unique_ptr<char[]> heap_;
        char inline_[Inline];
    };
    using Entries = std::unordered_map<Key, Entry, IdHash, IdEqual>;
    struct Entry {
        OperationElementPtr active;
        OperationElementPtr referenced;
        std::pair<const Key, Entry>* parent = nullptr;
        std::int32_t counter = 0;
    };

    class ActiveView final : public OperationElementDictionary {
    public:
        explicit ActiveView(const OperationContext& c) : c_(c) {}
        const OperationElementPtr* Find(std::string_view id) const override;
        std::size_t size() const override { return c_.activeCount_; }
        void ForEach(const std::function<void(const std::string&, const OperationElementPtr&)>& visit) const override;

    private:
        const OperationContext& c_;
    };
    class ReferencedView final : public OperationElementDictionary {
    public:
        explicit ReferencedView(const OperationContext& c) : c_(c) {}
        const OperationElementPtr* Find(std::string_view id) const override;
        std::size_t size() const override { return c_.referencedCount_; }
        void ForEach(const std::function<void(const std::string&, const OperationElementPtr&)>& visit) const override;

    private:
        const OperationContext& c_;
    };

    using Record = std::pair<const Key, Entry>;
    // AddReference from the record of the element's id on.
    void Reference(Record& record, OperationElementPtr element);
    void Activate(Record& record, OperationElementPtr element);
    // Drops the entry once it is neither active nor referenced.
    void Release(Entries::iterator it);
    // The record of a parent's id, made when there is none.
    Record& ParentRecord(const IOperationElement& parent);
    // The record of the id, made when there is none.
    Record& RecordOf(std::string_view id);

    std::string id_;
    Entries entries_;
    std::size_t activeCount_ = 0;
    std::size_t referencedCount_ = 0;
    // The record ParentRecord found last; cleared when that record goes.
    Record* lastParent_ = nullptr;
    ActiveView active_;
    ReferencedView referenced_;
};

namespace OperationContextModule {

// Whether the element is active. At the outer level a missing element answers false; at the
// inner level it is the error "There is no active element %s".
bool checkActivity(OperationLevel level, const std::string& id, const IOperationContext& context);

// The element under the id, or the dictionary's missing-key error.
const OperationElementPtr& Find(const OperationElementDictionary& dictionary, const std::string& id);

}  // namespace OperationContextModule

}  // namespace Tarnwell::Diagrams::Operations
