#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "equation-language/syntax/SyntacticLocation.h"

namespace Tarnwell::Lang::Syntaxis {

// A located node of the syntax tree of one equation. Nodes never change after construction.
class SyntacticTerm {
public:
    virtual ~SyntacticTerm() = default;
    SyntacticTerm(const SyntacticTerm&) = delete;
    SyntacticTerm& operator=(const SyntacticTerm&) = delete;

    // The text form in the language's own syntax.
    std::string ToString() const;
    // The text form; list nodes give their items without the enclosing brackets.
    std::string ToInnerString() const;

    virtual void AppendTo(std::string& out) const = 0;
    virtual void AppendInnerTo(std::string& out) const { AppendTo(out); }

    // The nodes on the longest path down from this one, itself included: a leaf has height 1.
    // The parser keeps it within SyntacticParser::MaxDepth, so walks over a parsed tree may recurse.
    std::int32_t Height() const { return height_; }

    const SyntacticLocation Location;

protected:
    SyntacticTerm(SyntacticLocation location, std::int32_t height) : Location(std::move(location)), height_(height) {}
    // The height of a node over these children (absent ones are null).
    static std::int32_t HeightOver(std::initializer_list<const SyntacticTerm*> children);
    static std::int32_t HeightOver(const std::vector<std::shared_ptr<const SyntacticTerm>>& children);

private:
    std::int32_t height_;
};

using SyntacticTermPtr = std::shared_ptr<const SyntacticTerm>;
using SyntacticTermList = std::vector<SyntacticTermPtr>;

}  // namespace Tarnwell::Lang::Syntaxis
