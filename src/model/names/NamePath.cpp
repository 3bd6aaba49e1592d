/*
 * Builds, shortens, extends, compares and prints paths of names. Paths come from climbing an
 * item's name spaces, from text, or from another path, and each operation that changes one returns
 * a new object, or the given one when nothing changes. Reduce and Complement convert between full
 * paths and paths relative to a context, both by climbing from that context. The text form is
 * built on first use and shared between threads through a small atomic state.
 */
#include "model/names/NamePath.h"

#include <thread>

#include "model/names/INamed.h"
#include "model/names/NameConvert.h"

namespace Tarnwell::Names {

namespace {
const INamed* Parent(const INamed* item) { return item->NameSpace(); }
}  // namespace

NamePathPtr NamePath::FromName(const Name& name) { return std::make_shared<const NamePath>(std::vector<Name>{name}); }

NamePathPtr NamePath::FromNamed(const INamed* item, const INamed* context) {
    if (!item) return nullptr;
    // One climb counts the names and a second fills them from the back. For B inside A inside R
    // the result is R.A.B, or A.B when context is R. The item itself is always included, so
    // passing it as its own context gives the full path.
    std::size_t count = 1;
    for (const INamed* s = Parent(item); s && s != context; s = Parent(s)) ++count;
    std::vector<Name> names(count);
    std::size_t i = count;
    for (const INamed* s = item; i > 0; s = Parent(s)) names[--i] = s->GetName();
    return std::make_shared<const NamePath>(std::move(names));
}

NamePathPtr NamePath::FromParent(const NamePathPtr& parent, const Name& name) {
    if (!parent) return FromName(name);
    std::vector<Name> names;
    names.reserve(parent->names_.size() + 1);
    names = parent->names_;
    names.push_back(name);
    return std::make_shared<const NamePath>(std::move(names));
}

NamePathPtr NamePath::FromString(std::string_view text) {
    auto names = NameConvert::FromString(text);
    if (!names) return nullptr;
    return std::make_shared<const NamePath>(std::move(*names));
}

const std::string& NamePath::ToString() const {
    // The acquire pairs with the release that stores 2, so a thread that sees 2 also sees the
    // finished text.
    if (textState_.load(std::memory_order_acquire) == 2) [[likely]]
        return text_;
    std::uint8_t expected = 0;
    if (textState_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) {
        try {
            text_ = NameConvert::ToString(names_);
        } catch (...) {
            // Back to 0, so that a waiting thread can take over instead of spinning forever.
            textState_.store(0, std::memory_order_release);
            throw;
        }
        textState_.store(2, std::memory_order_release);
        return text_;
    }
    // Another thread builds it: a few names' worth of work.
    while (textState_.load(std::memory_order_acquire) != 2) {
        // The building thread failed; start over and possibly become the builder.
        if (textState_.load(std::memory_order_acquire) == 0) return ToString();
        std::this_thread::yield();
    }
    return text_;
}

std::string NamePath::ToText() const {
    if (names_.empty()) return std::string();
    if (names_.size() == 1) return names_[0].Code();
    return ToString();
}

std::string NamePath::ToLegend() const {
    if (names_.empty()) return std::string();
    const std::string& text = names_.back().Text();
    if (text.empty() || text[0] == '"') return text;
    return "\"" + text + "\"";
}

// Compares names last down to 0 with c and its ancestors. The climb may end below the root, and a
// negative last matches trivially.
bool NamePath::StartsWith(const NamePath& path, int last, const INamed* c) {
    int i = last;
    for (; i >= 0; --i, c = Parent(c)) {
        if (!c) return false;
        if (!(path[i] == c->GetName())) return false;
    }
    return true;
}

NamePathPtr NamePath::Reduce(const NamePathPtr& path, const INamed* context) {
    if (!path) return nullptr;
    // The last name is never cut off. Each step up from the context keeps one name more: for R.A.B
    // seen from C inside R, A differs from C at n = 1, then R matches at n = 0 and A.B remains.
    int n = path->Count() - 2;
    for (const INamed* c = context; n >= 0 && c; c = Parent(c), --n) {
        if (StartsWith(*path, n, c))
            return std::make_shared<const NamePath>(
                std::vector<Name>(path->names_.begin() + (n + 1), path->names_.end()));
    }
    return path;
}

NamePathPtr NamePath::Complement(const NamePathPtr& path, const INamed* context) {
    if (!path || !context) return path;
    int k = path->Count();
    const INamed* a = context;
    // A path of k names starts k - 1 levels above the context. A.B seen from C inside R climbs
    // once to R and becomes R.A.B. If the climb runs past the root, the path is returned as it is.
    for (int i = 0; i < k - 1 && a; ++i) a = Parent(a);
    if (!a) return path;
    std::size_t above = 0;
    for (const INamed* s = a; s; s = Parent(s)) ++above;
    std::vector<Name> names(above + static_cast<std::size_t>(k));
    std::copy(path->names_.begin(), path->names_.end(), names.begin() + static_cast<std::ptrdiff_t>(above));
    std::size_t i = above;
    for (const INamed* s = a; s; s = Parent(s)) names[--i] = s->GetName();
    return std::make_shared<const NamePath>(std::move(names));
}

// Uses the last two names at most, so paths that differ further up share a hash and are told apart
// by equality.
std::size_t NamePath::Hash() const {
    if (names_.empty()) return 0;
    std::size_t h = names_.back().Hash();
    if (names_.size() >= 2) h ^= names_[names_.size() - 2].Hash();
    return h;
}

int NamePath::CompareTo(const NamePath* other) const {
    if (!other) return 1;
    std::size_t n = std::min(names_.size(), other->names_.size());
    for (std::size_t i = 0; i < n; ++i)
        if (int c = Name::Compare(names_[i], other->names_[i])) return c;
    if (names_.size() == other->names_.size()) return 0;
    return names_.size() < other->names_.size() ? -1 : 1;
}

int NamePath::Compare(const NamePathPtr& a, const NamePathPtr& b) {
    if (!a) return b ? -1 : 0;
    return a->CompareTo(b.get());
}

}  // namespace Tarnwell::Names
