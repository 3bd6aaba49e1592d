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

[[noreturn]] void MissingKey(const std::string& id) {
    throw std::out_of_range("The given key '" + id + "' was not present in the dictionary.");
}

}  // namespace

std::string OperationElementInfo::ToString() const {
    return "{ ElementId = \"" + ElementId + "\"; ParentId = " + (ParentId ? "Some \"" + *ParentId + "\"" : "None") +
           "; Counter = " + NumberText::ToString(Counter) + " }";
}

UndoableOperationPtr CancelSourceOperation::CreateUndoable(IOperationContext&) {
    throw std::runtime_error("Operation Cancel is not supported");
}

// OperationContext

void OperationContext::AddActivity(const std::string& id, OperationElementPtr element) {
    if (!activeDict_.try_emplace(id, std::move(element)).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + id);
}

void OperationContext::RemoveActivity(const std::string& id) { activeDict_.erase(id); }

void OperationContext::AddReference(const std::string& id, OperationElementPtr element) {
    // Each step checks before it changes anything, so a failing step leaves its entry as it was.
    // The ids are the caller's and the ancestors' own, which current keeps alive.
    const std::string* currentId = &id;
    OperationElementPtr current = std::move(element);
    for (;;) {
        IOperationElement* parent = current->ParentElement();
        auto [it, fresh] = infoDict_.try_emplace(*currentId);
        if (fresh) {
            OperationElementInfo& info = it->second;
            info.ElementId = *currentId;
            if (parent) info.ParentId = parent->Id();
            info.Counter = 1;
            referencedDict_.insert_or_assign(*currentId, std::move(current));
            if (!parent) return;
        } else {
            OperationElementInfo& info = it->second;
            if (info.ElementId != *currentId) throw std::runtime_error("Invalid element id.");
            if (parent && info.ParentId && *info.ParentId != parent->Id())
                throw std::runtime_error("Invalid parent element id.");
            ++info.Counter;
            referencedDict_.insert_or_assign(*currentId, std::move(current));
            // The parent already counts this child.
            if (!parent || info.ParentId) return;
            info.ParentId = parent->Id();
        }
        currentId = &parent->Id();
        current = parent->SharedElement();
    }
}

void OperationContext::RemoveReference(const std::string& id) {
    std::string currentId = id;
    for (;;) {
        auto it = infoDict_.find(currentId);
        if (it == infoDict_.end()) MissingKey(currentId);
        if (it->second.Counter > 1) {
            --it->second.Counter;
            return;
        }
        std::optional<std::string> parentId = std::move(it->second.ParentId);
        infoDict_.erase(it);
        // The element may go with its last reference; only after the entries are consistent.
        OperationElementPtr released;
        if (auto r = referencedDict_.find(currentId); r != referencedDict_.end()) {
            released = std::move(r->second);
            referencedDict_.erase(r);
        }
        if (!parentId) return;
        currentId = std::move(*parentId);
    }
}

bool OperationContext::HasStepsOf(const std::string& id) const {
    if (!infoDict_.count(id)) return false;
    // Every record below the element, by parent.
    std::unordered_map<std::string_view, std::vector<const OperationElementInfo*>> children;
    for (const auto& [key, info] : infoDict_)
        if (info.ParentId) children[*info.ParentId].push_back(&info);
    // A record is only a registration when its element is active and counts one for itself and
    // one for each record below it, each of them such a registration too.
    std::vector<const OperationElementInfo*> todo{&infoDict_.at(id)};
    while (!todo.empty()) {
        const OperationElementInfo* info = todo.back();
        todo.pop_back();
        auto below = children.find(info->ElementId);
        const std::size_t n = below == children.end() ? 0 : below->second.size();
        if (!activeDict_.count(info->ElementId) || info->Counter != static_cast<std::int32_t>(n + 1)) return true;
        if (below != children.end()) todo.insert(todo.end(), below->second.begin(), below->second.end());
    }
    return false;
}

void OperationContext::Reserve(std::size_t adding) {
    ReserveMore(activeDict_, adding);
    ReserveMore(referencedDict_, adding);
    ReserveMore(infoDict_, adding);
}

void OperationContext::Clear() {
    // Moved out first: destroying an element must not meet half-cleared dictionaries.
    OperationElementDictionary active = std::move(activeDict_);
    OperationElementDictionary referenced = std::move(referencedDict_);
    activeDict_.clear();
    referencedDict_.clear();
    infoDict_.clear();
}

bool OperationContextModule::checkActivity(OperationLevel level, const std::string& id,
                                           const IOperationContext& context) {
    if (context.ActiveElements().count(id) != 0) return true;
    if (level == OperationLevel::OuterLevel) return false;
    throw std::runtime_error(Format("There is no active element %s", id));
}

const OperationElementPtr& OperationContextModule::Find(const OperationElementDictionary& dictionary,
                                                        const std::string& id) {
    auto it = dictionary.find(id);
    if (it == dictionary.end()) MissingKey(id);
    return it->second;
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
