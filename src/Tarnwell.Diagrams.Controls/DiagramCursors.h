#pragma once
#include <cstdint>
#include <string>

namespace Tarnwell::Diagrams::Controls {

// The cursors node components show over their handles; the panel maps them to the
// platform's. "No cursor" (the default) is an empty optional.
enum class DiagramCursor : std::uint8_t {
    SizeNS,
    SizeWE,
    SizeAll,
    BottomLeftCorner,
    BottomRightCorner,
    TopLeftCorner,
    TopRightCorner,
    Cross
};

std::string ToString(DiagramCursor cursor);

namespace DiagramCursors {
inline constexpr DiagramCursor SizeNS = DiagramCursor::SizeNS;
inline constexpr DiagramCursor SizeWE = DiagramCursor::SizeWE;
inline constexpr DiagramCursor SizeAll = DiagramCursor::SizeAll;
inline constexpr DiagramCursor BottomLeftCorner = DiagramCursor::BottomLeftCorner;
inline constexpr DiagramCursor BottomRightCorner = DiagramCursor::BottomRightCorner;
inline constexpr DiagramCursor TopLeftCorner = DiagramCursor::TopLeftCorner;
inline constexpr DiagramCursor TopRightCorner = DiagramCursor::TopRightCorner;
inline constexpr DiagramCursor Cross = DiagramCursor::Cross;
}  // namespace DiagramCursors

}  // namespace Tarnwell::Diagrams::Controls
