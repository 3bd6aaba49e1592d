#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/names/Name.h"

namespace Tarnwell::Names {

class INamed;
class NamePath;
using NamePathPtr = std::shared_ptr<const NamePath>;

// The computation graph's marker for the path of a computation unit.
class CompUnitPath {
public:
    virtual ~CompUnitPath() = default;
};

// An immutable sequence of names from the outermost level down to an item. Paths are shared
// through NamePathPtr; a null pointer stands for no path.
class NamePath : public CompUnitPath {
public:
    explicit NamePath(std::vector<Name> names) : names_(std::move(names)) {}
    NamePath(const NamePath&) = delete;
    NamePath& operator=(const NamePath&) = delete;

    const std::vector<Name>& Names() const { return names_; }
    int Count() const { return static_cast<int>(names_.size()); }
    const Name& operator[](int i) const { return names_[static_cast<std::size_t>(i)]; }
    auto begin() const { return names_.begin(); }
    auto end() const { return names_.end(); }

    static NamePathPtr FromName(const Name& name);
    // The path of item as seen from context, up to the root when context is not an ancestor.
    static NamePathPtr FromNamed(const INamed* item, const INamed* context = nullptr);
    static NamePathPtr FromParent(const NamePathPtr& parent, const Name& name);
    // FormatException on a bad character; null for the empty text.
    static NamePathPtr FromString(std::string_view text);

    // The dotted text of the identifier forms, built once.
    const std::string& ToString() const;
    static std::string ToString(const NamePathPtr& path) { return path ? path->ToString() : std::string(); }
    // The only name's identifier for one name, else the dotted text.
    std::string ToText() const;
    static std::string ToText(const NamePathPtr& path) { return path ? path->ToText() : std::string(); }
    // The last name's text in double quotes.
    std::string ToLegend() const;
    static std::string ToLegend(const NamePathPtr& path) { return path ? path->ToLegend() : std::string(); }

    static NamePathPtr Reduce(const NamePathPtr& path, const INamed* context);
    static bool StartsWith(const NamePath& path, int last, const INamed* context);
    static NamePathPtr Complement(const NamePathPtr& path, const INamed* context);

    friend bool operator==(const NamePath& a, const NamePath& b) { return a.names_ == b.names_; }
    static bool Equals(const NamePathPtr& a, const NamePathPtr& b) {
        return a == b || (a && b && *a == *b);
    }
    std::size_t Hash() const;
    // Name by name; a path that is a prefix of another sorts first; a null other is smaller.
    int CompareTo(const NamePath* other) const;
    static int Compare(const NamePathPtr& a, const NamePathPtr& b);

private:
    std::vector<Name> names_;
    // 0 before the text is built, 1 while a thread builds it, 2 once it is there. Not a once_flag:
    // glibc's once wakes futex waiters with a system call on every first call, and a model makes
    // one path per unit.
    mutable std::atomic<std::uint8_t> textState_{0};
    mutable std::string text_;
};

}  // namespace Tarnwell::Names
