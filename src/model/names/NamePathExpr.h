#pragma once
#include <memory>
#include <string>

#include "model/names/NamePath.h"

namespace Tarnwell::Names {

class NamePathExpr;
using NamePathExprPtr = std::shared_ptr<const NamePathExpr>;

// The parsed form of a caption that mentions a referenced item: literal pieces, the legend
// (the quoted name of the item) and mentions of the names of its path. Rendered again against
// the new path after a rename.
class NamePathExpr {
public:
    virtual ~NamePathExpr() = default;

    // Null when there is nothing to show.
    static NamePathExprPtr Create(const NamePathPtr& path, const std::string& caption);
    friend NamePathExprPtr operator+(const NamePathExprPtr& a, const NamePathExprPtr& b);

    std::string Substitute(const NamePathPtr& path) const;
    std::string Substitute(const NamePathPtr& path, const NamePathPtr& fullPath) const;
    virtual std::string ToString() const = 0;

    virtual void Substitute(const NamePathPtr& path, std::string& out) const = 0;
    virtual void Substitute(const NamePathPtr& path, const NamePathPtr& fullPath, std::string& out) const = 0;

    class LiteralExpr;
    class CompositeExpr;
    class LegendExpr;
    class ItemExpr;
};

class NamePathExpr::LiteralExpr final : public NamePathExpr {
public:
    explicit LiteralExpr(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }
    std::string ToString() const override { return "{text:" + text_ + "}"; }
    void Substitute(const NamePathPtr&, std::string& out) const override { out += text_; }
    void Substitute(const NamePathPtr&, const NamePathPtr&, std::string& out) const override { out += text_; }

private:
    std::string text_;
};

class NamePathExpr::CompositeExpr final : public NamePathExpr {
public:
    CompositeExpr(NamePathExprPtr left, NamePathExprPtr right) : left_(std::move(left)), right_(std::move(right)) {}
    const NamePathExprPtr& Left() const { return left_; }
    const NamePathExprPtr& Right() const { return right_; }
    std::string ToString() const override;
    void Substitute(const NamePathPtr& path, std::string& out) const override;
    void Substitute(const NamePathPtr& path, const NamePathPtr& fullPath, std::string& out) const override;

private:
    NamePathExprPtr left_, right_;
};

class NamePathExpr::LegendExpr final : public NamePathExpr {
public:
    std::string ToString() const override { return "{legend}"; }
    void Substitute(const NamePathPtr& path, std::string& out) const override { out += NamePath::ToLegend(path); }
    void Substitute(const NamePathPtr& path, const NamePathPtr&, std::string& out) const override {
        out += NamePath::ToLegend(path);
    }
};

// A mention of the path's name at index, counted from the end (0 = the referenced item).
class NamePathExpr::ItemExpr final : public NamePathExpr {
public:
    ItemExpr(std::string text, int index) : text_(std::move(text)), index_(index) {}
    const std::string& Text() const { return text_; }
    int Index() const { return index_; }
    std::string ToString() const override;
    void Substitute(const NamePathPtr& path, std::string& out) const override;
    void Substitute(const NamePathPtr&, const NamePathPtr& fullPath, std::string& out) const override {
        Substitute(fullPath, out);
    }

private:
    std::string text_;
    int index_;
};

}  // namespace Tarnwell::Names
