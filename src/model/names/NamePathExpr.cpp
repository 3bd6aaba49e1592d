/*
 * Splits a caption into literal text and mentions of a path's names, and renders it again for
 * another path. Create searches for the quoted legend first and then, in the text between legends,
 * for the path's names from the last to the first. The pieces are joined with operator+ into a
 * tree of composites, which Substitute walks from left to right, appending to one string.
 */
#include "model/names/NamePathExpr.h"

#include <string_view>

#include "platform/NumberText.h"

namespace Tarnwell::Names {

namespace {

// Where the caption is split. An empty search text is never found: it would match at every
// position and the split would make no progress.
std::size_t Find(std::string_view caption, std::size_t start, std::size_t length, std::string_view what) {
    if (what.empty()) return std::string_view::npos;
    std::size_t p = caption.substr(start, length).find(what);
    // The match position is relative to the piece, so start is added to make it a position in the
    // caption.
    return p == std::string_view::npos ? p : start + p;
}

NamePathExprPtr Literal(std::string_view caption, std::size_t start, std::size_t length) {
    return std::make_shared<NamePathExpr::LiteralExpr>(std::string(caption.substr(start, length)));
}

// Splits the piece at name i and hands the text between matches to the next outer name. For path
// Sales.North, "North of Sales" gives item 0 for North, the literal " of " and item 1 for Sales.
NamePathExprPtr SplitByName(const NamePath& path, std::string_view caption, std::size_t start, std::size_t length,
                            int i) {
    // With no names left the text is literal. An empty piece gives null, which operator+ drops.
    if (i < 0) return length == 0 ? nullptr : Literal(caption, start, length);
    const std::string& name = path[i].Text();
    NamePathExprPtr result;
    while (length > 0) {
        std::size_t p = Find(caption, start, length, name);
        if (p == std::string_view::npos) return result + SplitByName(path, caption, start, length, i - 1);
        result = result + SplitByName(path, caption, start, p - start, i - 1);
        // The index counts from the end, so a mention keeps its meaning when outer levels are
        // added to or removed from the path.
        result = result + std::make_shared<NamePathExpr::ItemExpr>(name, path.Count() - 1 - i);
        std::size_t consumed = p - start + name.size();
        start += consumed;
        length -= consumed;
    }
    return result;
}

NamePathExprPtr SplitByLegend(const NamePath& path, std::string_view caption) {
    // Legends go first; otherwise the name inside the quotes would be taken as a plain mention and
    // the quotes left as literals.
    std::string legend = path.ToLegend();
    std::size_t start = 0;
    std::size_t length = caption.size();
    NamePathExprPtr result;
    while (length > 0) {
        std::size_t p = Find(caption, start, length, legend);
        if (p == std::string_view::npos) {
            result = result + SplitByName(path, caption, start, length, path.Count() - 1);
            break;
        }
        result = result + SplitByName(path, caption, start, p - start, path.Count() - 1);
        result = result + std::make_shared<NamePathExpr::LegendExpr>();
        std::size_t consumed = p - start + legend.size();
        start += consumed;
        length -= consumed;
    }
    return result;
}

}  // namespace

// Null is the neutral element, so loops can start from a null result.
NamePathExprPtr operator+(const NamePathExprPtr& a, const NamePathExprPtr& b) {
    if (!a) return b;
    if (!b) return a;
    return std::make_shared<NamePathExpr::CompositeExpr>(a, b);
}

NamePathExprPtr NamePathExpr::Create(const NamePathPtr& path, const std::string& caption) {
    // An empty caption follows the item's name, while a caption without a path stays fixed text.
    if (caption.empty()) return std::make_shared<LegendExpr>();
    if (!path || path->Count() == 0) return std::make_shared<LiteralExpr>(caption);
    return SplitByLegend(*path, caption);
}

std::string NamePathExpr::Substitute(const NamePathPtr& path) const {
    std::string out;
    Substitute(path, out);
    return out;
}

std::string NamePathExpr::Substitute(const NamePathPtr& path, const NamePathPtr& fullPath) const {
    std::string out;
    Substitute(path, fullPath, out);
    return out;
}

std::string NamePathExpr::CompositeExpr::ToString() const {
    return (left_ ? left_->ToString() : std::string()) + " + " + (right_ ? right_->ToString() : std::string());
}

void NamePathExpr::CompositeExpr::Substitute(const NamePathPtr& path, std::string& out) const {
    if (left_) left_->Substitute(path, out);
    if (right_) right_->Substitute(path, out);
}

// The two paths serve different pieces: a legend is rendered from path, an item mention from
// fullPath.
void NamePathExpr::CompositeExpr::Substitute(const NamePathPtr& path, const NamePathPtr& fullPath,
                                             std::string& out) const {
    if (left_) left_->Substitute(path, fullPath, out);
    if (right_) right_->Substitute(path, fullPath, out);
}

std::string NamePathExpr::ItemExpr::ToString() const {
    return "{index:" + NumberText::ToString(static_cast<std::int32_t>(index_)) + ", text:" + text_ + "}";
}

void NamePathExpr::ItemExpr::Substitute(const NamePathPtr& path, std::string& out) const {
    // Index 1 in A.B.C is position 3 - 1 - 1 = 1, thus B. A path too short for the index falls
    // back to the text found in the caption.
    if (path && index_ < path->Count()) out += (*path)[path->Count() - 1 - index_].Text();
    else out += text_;
}

}  // namespace Tarnwell::Names
