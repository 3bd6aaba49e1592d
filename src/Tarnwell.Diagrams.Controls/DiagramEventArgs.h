#pragma once
#include <cstdint>

#include "Tarnwell.Diagrams.Controls/DiagramTransform.h"
#include "model/events/Event.h"
#include "model/geometry/Point.h"

namespace Tarnwell::Diagrams::Controls {

namespace Rendering {
class Canvas;
}

// Arguments of the panel's input events, made by the panel from the platform's events. An
// event is consumed once a handler sets Handled.
class DiagramEventArgs : public Events::EventArgs {
public:
    bool Handled = false;
};

enum class MouseButton : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 4 };
enum class KeyModifiers : std::uint8_t { None = 0, Shift = 1, Control = 2, Alt = 4 };
constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(KeyModifiers set, KeyModifiers flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}
constexpr MouseButton operator|(MouseButton a, MouseButton b) {
    return static_cast<MouseButton>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(MouseButton set, MouseButton flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

// What the platform reports of one pointer event, in the view's coordinates.
struct PointerState {
    Geometric::Point ViewPosition;
    // The buttons held after the event.
    MouseButton Buttons = MouseButton::None;
    // The button that went down or up, for presses and releases.
    MouseButton ChangedButton = MouseButton::None;
    // 1 for a press, 2 for the second press of a double click, 3 for a third one.
    std::int32_t ClickCount = 0;
    KeyModifiers Modifiers = KeyModifiers::None;
};

// A pointer event with its position in diagram coordinates (the view's transform inverted).
class DiagramMouseEventArgs : public DiagramEventArgs {
public:
    DiagramMouseEventArgs(const PointerState& state, const DiagramTransform& transform)
        : state_(state), position_(transform.InverseApply(state.ViewPosition)) {}

    double X() const { return position_.X; }
    double Y() const { return position_.Y; }
    const Geometric::Point& Position() const { return position_; }
    const Geometric::Point& ViewPosition() const { return state_.ViewPosition; }
    // The position in a canvas's own coordinates (through every transform above it).
    Geometric::Point PositionIn(const Rendering::Canvas& canvas) const;

    const PointerState& State() const { return state_; }
    std::int32_t ClickCount() const { return state_.ClickCount; }
    MouseButton ChangedButton() const { return state_.ChangedButton; }
    bool IsLeftButtonPressed() const { return HasFlag(state_.Buttons, MouseButton::Left); }
    bool IsRightButtonPressed() const { return HasFlag(state_.Buttons, MouseButton::Right); }
    bool IsMiddleButtonPressed() const { return HasFlag(state_.Buttons, MouseButton::Middle); }
    // None of the left, right and middle buttons is held.
    bool IsNoneButtonPressed() const {
        return !IsLeftButtonPressed() && !IsRightButtonPressed() && !IsMiddleButtonPressed();
    }
    bool IsAltPressed() const { return HasFlag(state_.Modifiers, KeyModifiers::Alt); }
    bool IsShiftPressed() const { return HasFlag(state_.Modifiers, KeyModifiers::Shift); }
    bool IsControlPressed() const { return HasFlag(state_.Modifiers, KeyModifiers::Control); }

private:
    PointerState state_;
    Geometric::Point position_;
};

// The keys the diagram control and its nodes tell apart; every other key is Other, with the
// platform's code kept.
enum class DiagramKey : std::uint8_t {
    Other,
    Escape,
    Enter,
    Tab,
    Backspace,
    Delete,
    Space,
    Left,
    Up,
    Right,
    Down,
    Shift,
    Control,
    Alt
};

class DiagramKeyEventArgs : public DiagramEventArgs {
public:
    DiagramKeyEventArgs(DiagramKey key, KeyModifiers modifiers, bool autoRepeat = false, std::int32_t platformKey = 0)
        : key_(key), modifiers_(modifiers), autoRepeat_(autoRepeat), platformKey_(platformKey) {}

    DiagramKey Key() const { return key_; }
    KeyModifiers Modifiers() const { return modifiers_; }
    bool IsAutoRepeat() const { return autoRepeat_; }
    std::int32_t PlatformKey() const { return platformKey_; }
    // The key itself is a Shift key (either side).
    bool ShiftKey() const { return key_ == DiagramKey::Shift; }

private:
    DiagramKey key_;
    KeyModifiers modifiers_;
    bool autoRepeat_;
    std::int32_t platformKey_;
};

}  // namespace Tarnwell::Diagrams::Controls
