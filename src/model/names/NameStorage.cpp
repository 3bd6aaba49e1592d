/*
 * Keeps a storage's values with the items themselves: each item's context holds one dictionary
 * under the storage's address, made with the first value and dropped with the last.
 */
#include "model/names/NameStorage.h"

#include <stdexcept>

namespace Tarnwell::Names {

namespace {
std::shared_ptr<NameStorage::Dictionary> DictionaryOf(INamed& item, const NameStorage* storage) {
    std::any* d = item.Context().Find(storage);
    return d ? std::any_cast<std::shared_ptr<NameStorage::Dictionary>>(*d) : nullptr;
}
}  // namespace

void NameStorage::AddValue(INamed& item, Key key, std::any value) {
    auto d = DictionaryOf(item, this);
    // Checked before anything is made or stored, so a refused key leaves the item unchanged.
    if (d && d->Contains(key)) throw std::invalid_argument("An item with the same key has already been added.");
    if (!d) {
        d = CreateDictionary();
        item.Context().Set(this, d);
    }
    d->Set(key, std::move(value));
}

void NameStorage::RemoveValue(INamed& item, Key key) {
    auto d = DictionaryOf(item, this);
    if (!d) return;
    d->Remove(key);
    if (d->Count() == 0) item.Context().Remove(this);
}

std::any* NameStorage::GetValue(INamed& item, Key key) const {
    auto d = DictionaryOf(item, this);
    return d ? d->Find(key) : nullptr;
}

// Orders by path alone: a missing path comes first, a null source last.
int NameSource::CompareTo(const NameSource* other) const {
    if (!other) return -1;
    if (!path_) return other->path_ ? -1 : 0;
    return path_->CompareTo(other->path_.get());
}

}  // namespace Tarnwell::Names
