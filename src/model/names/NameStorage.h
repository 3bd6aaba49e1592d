#pragma once
#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "model/names/INamed.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Names {

// Lets a component attach its own data to any named item without a field in the item: each
// item's context maps the storage to the storage's own small dictionary for that item.
class NameStorage {
public:
    using Key = const void*;
    using Dictionary = NameContext;

    NameStorage() = default;
    NameStorage(const NameStorage&) = delete;
    NameStorage& operator=(const NameStorage&) = delete;
    virtual ~NameStorage() = default;

    // std::invalid_argument when the item already holds key for this storage.
    void AddValue(INamed& item, Key key, std::any value);
    void RemoveValue(INamed& item, Key key);
    // The value, or null.
    std::any* GetValue(INamed& item, Key key) const;

protected:
    virtual std::shared_ptr<Dictionary> CreateDictionary() { return std::make_shared<Dictionary>(); }
};

// The named items among a sequence.
namespace NameExtractor {
template <class Range>
std::optional<NameRange> ToNameRange(const Range& items) {
    NameRange named;
    for (auto* x : items)
        if (auto* n = dynamic_cast<INamed*>(x)) named.push_back(n);
    if (named.empty()) return std::nullopt;
    return named;
}
}  // namespace NameExtractor

// A task source: a name and the path it was found under.
class NameSource : public INameProvider {
public:
    NameSource(Name name, NamePathPtr path) : name_(std::move(name)), path_(std::move(path)) {}
    Name GetName() const override { return name_; }
    const NamePathPtr& Path() const { return path_; }
    int CompareTo(const NameSource* other) const;
    std::string ToString() const { return NamePath::ToString(path_); }

private:
    Name name_;
    NamePathPtr path_;
};

}  // namespace Tarnwell::Names
