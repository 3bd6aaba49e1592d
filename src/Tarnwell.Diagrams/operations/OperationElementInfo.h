#pragma once
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tarnwell::Diagrams::Operations {

// What the operation context knows of a referenced element: its id, the id of its parent as
// first seen, and its counter (its own references plus its distinct child entries).
struct OperationElementInfo {
    std::string ElementId;
    std::optional<std::string> ParentId;
    std::int32_t Counter = 0;

    friend bool operator==(const OperationElementInfo&, const OperationElementInfo&) = default;
    friend std::strong_ordering operator<=>(const OperationElementInfo&, const OperationElementInfo&) = default;
    std::size_t Hash() const {
        std::size_t h = std::hash<std::string>()(ElementId);
        h = h * 31 + (ParentId ? std::hash<std::string>()(*ParentId) : 0);
        return h * 31 + std::hash<std::int32_t>()(Counter);
    }
    // { ElementId = "n"; ParentId = Some "g"; Counter = 2 }
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Operations
