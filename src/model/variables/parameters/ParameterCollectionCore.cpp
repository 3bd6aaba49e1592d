/*
 * Stores shared parameters in one vector and their rename subscriptions in a second, entry i of
 * one belonging to entry i of the other. Changes have two layers: InsertEntry, RemoveEntry and
 * MoveEntry alter both vectors silently, while InsertParameter and RemoveParameter call the first
 * two and then the On hook, so handlers see the finished change. A rename arrives through the
 * subscription in ParameterRenamed, which the derived class implements; the sorted collection
 * answers it with Reposition.
 */
#include "model/variables/parameters/ParameterCollectionCore.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Tarnwell::Names::Parameters {

namespace {
const char* const RangeMessage = "Index was out of range. Must be non-negative and less than the size of the collection.";

// The entries between the two places shift by one and keep their relative order. For A, B, C, D,
// from 0 to 2 gives B, C, A, D, and from 2 to 0 gives C, A, B, D.
template <class T>
void Rotate(std::vector<T>& v, int from, int to) {
    auto b = v.begin();
    if (from < to)
        std::rotate(b + from, b + from + 1, b + to + 1);
    else
        std::rotate(b + to, b + from, b + from + 1);
}
}  // namespace

ParameterCollectionCore::~ParameterCollectionCore() = default;

void ParameterCollectionCore::CheckIndex(int index, bool allowEnd) const {
    // With three entries, index 3 passes only when allowEnd is set, which InsertEntry needs for
    // appending; -1 and 4 throw either way.
    if (index < 0 || index > Count() || (index == Count() && !allowEnd)) throw std::out_of_range(RangeMessage);
}

const IParameterPtr& ParameterCollectionCore::Item(int index) const {
    CheckIndex(index, false);
    return items_[static_cast<std::size_t>(index)];
}

void ParameterCollectionCore::CopyTo(std::vector<IParameterPtr>& array, int index) const {
    if (index < 0 || index > static_cast<int>(array.size())) throw std::out_of_range(RangeMessage);
    // The check above keeps index within the array's size, so this unsigned subtraction cannot
    // wrap. An array of five with index 3 has two places left and throws for three parameters; the
    // array is overwritten, not grown.
    if (array.size() - static_cast<std::size_t>(index) < items_.size())
        throw std::invalid_argument("Destination array was not long enough.");
    std::copy(items_.begin(), items_.end(), array.begin() + index);
}

std::string ParameterCollectionCore::ToString() const {
    std::string text;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) text += ", ";
        text += NamePath::ToString(items_[i]->ParameterName());
    }
    return text;
}

int ParameterCollectionCore::FindObject(const IParameter* parameter) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == parameter) return static_cast<int>(i);
    return -1;
}

void ParameterCollectionCore::InsertEntry(int index, IParameterPtr parameter) {
    CheckIndex(index, true);
    if (!parameter) throw std::invalid_argument("Value cannot be null. (Parameter 'parameter')");
    // The null check has to come first, since subscribing dereferences the parameter. The handler
    // captures this, so it is bound to this very collection object.
    auto watch = Events::Subscribe(*parameter, &IParameter::AddParameterRenamed, &IParameter::RemoveParameterRenamed,
                                   std::function<void(ParameterRenameArgs&)>(
                                       [this](ParameterRenameArgs& e) { ParameterRenamed(e); }));
    watches_.insert(watches_.begin() + index, std::move(watch));
    items_.insert(items_.begin() + index, std::move(parameter));
}

IParameterPtr ParameterCollectionCore::RemoveEntry(int index) {
    CheckIndex(index, false);
    auto i = static_cast<std::size_t>(index);
    // The local pointer holds the parameter while its watch is dropped, and lets RemoveParameter
    // still report it afterwards.
    IParameterPtr parameter = std::move(items_[i]);
    watches_[i].Reset();
    watches_.erase(watches_.begin() + index);
    items_.erase(items_.begin() + index);
    return parameter;
}

void ParameterCollectionCore::InsertParameter(int index, IParameterPtr parameter) {
    // Passes a copy because the notification below needs the parameter too. A bad index or a null
    // throws here, before the event.
    InsertEntry(index, parameter);
    OnParameterAdded(parameter, index);
}

void ParameterCollectionCore::RemoveParameter(int index) {
    IParameterPtr parameter = RemoveEntry(index);
    OnParameterRemoved(parameter, index);
}

void ParameterCollectionCore::MoveEntry(int from, int to) {
    CheckIndex(from, false);
    CheckIndex(to, false);
    if (from == to) return;
    Rotate(items_, from, to);
    // The watches must turn exactly as the items do, or a later RemoveEntry would drop another
    // parameter's subscription.
    Rotate(watches_, from, to);
}

ParameterCollectionCore::Repositioned ParameterCollectionCore::Reposition(const IParameter* parameter, int index,
                                                                         int order,
                                                                         const std::function<int(int)>& compare) {
    auto holds = [&](int i) { return items_[static_cast<std::size_t>(i)].get() == parameter; };
    // The same object may be held several times side by side, so the whole run around index is
    // found and moved as one.
    int first = index, last = index;
    while (first > 0 && holds(first - 1)) --first;
    while (last + 1 < Count() && holds(last + 1)) ++last;
    const int start = first;
    int conflict = -1;
    if (order > 0) {
        int j = last + 1;
        // Each neighbour that sorts before the new key hops to the front of the run, which shifts
        // the run up by one. With a, c, e, g and c renamed to f, e hops over, g stops the loop,
        // and the result is old index 1, new index 2, conflict -1.
        for (; j < Count() && compare(j) < 0; ++j, ++first, ++last) MoveEntry(j, first);
        if (j < Count() && compare(j) == 0) conflict = j;
    } else if (order < 0) {
        int j = first - 1;
        for (; j >= 0 && compare(j) > 0; --j, --first, --last) MoveEntry(j, last);
        if (j >= 0 && compare(j) == 0) conflict = j;
    }
    return {index, index + (first - start), conflict};
}

void ParameterCollectionCore::OnParameterAdded(const IParameterPtr& parameter, int index) {
    if (added_.IsEmpty()) return;
    // The arguments are a temporary that lives until this statement ends, so handlers may read
    // them only during the call.
    added_.Invoke(*GetParameterEventArgs(parameter, index));
}

void ParameterCollectionCore::OnParameterRemoved(const IParameterPtr& parameter, int index) {
    if (removed_.IsEmpty()) return;
    removed_.Invoke(*GetParameterEventArgs(parameter, index));
}

void ParameterCollectionCore::OnParameterRenamed(const IParameterPtr& parameter, const NamePathPtr& oldName,
                                                 const NamePathPtr& newName, int oldIndex, int newIndex) {
    if (renamed_.IsEmpty()) return;
    renamed_.Invoke(*GetParameterRenameArgs(parameter, oldName, newName, oldIndex, newIndex));
}

std::unique_ptr<IndexedParameterEventArgs> ParameterCollectionCore::GetParameterEventArgs(
    const IParameterPtr& parameter, int index) {
    return std::make_unique<IndexedParameterEventArgs>(parameter.get(), index);
}

std::unique_ptr<IndexedParameterRenameArgs> ParameterCollectionCore::GetParameterRenameArgs(
    const IParameterPtr& parameter, const NamePathPtr& oldName, const NamePathPtr& newName, int oldIndex,
    int newIndex) {
    return std::make_unique<IndexedParameterRenameArgs>(parameter.get(), oldName, newName, oldIndex, newIndex);
}

}  // namespace Tarnwell::Names::Parameters
