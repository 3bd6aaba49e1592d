/*
 * Steps a transform along a fixed ladder of zoom levels and gives transforms equality, order, hash
 * and text. Each zoom step returns a new value and leaves the offset as it was.
 */
#include "Tarnwell.Diagrams.Controls/DiagramTransform.h"

#include <array>

#include "model/utils/Doubles.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Controls {

namespace D = Utils::Doubles;

namespace {

// Must stay ascending: ScaleUp takes the first level above the scale, ScaleDown the first below it
// from the back, so 0.9 goes to 1 or 0.8.
constexpr std::array<double, 12> Ladder = {0.3, 0.4, 0.5, 0.65, 0.8, 1, 1.25, 1.5, 2, 2.5, 3, 4};

DiagramTransform WithScale(const DiagramTransform& t, double s) {
    if (s == t.Scale) return t;
    return {s, t.Offset};
}

}  // namespace

DiagramTransform DiagramTransform::ScaleUp() const {
    for (double level : Ladder)
        if (level > Scale) return WithScale(*this, level);
    // From 4 upwards no level is left, so the step ends at 6, and 6 itself gives back an equal
    // transform.
    return WithScale(*this, 6);
}

DiagramTransform DiagramTransform::ScaleDown() const {
    for (auto it = Ladder.rbegin(); it != Ladder.rend(); ++it)
        if (*it < Scale) return WithScale(*this, *it);
    return WithScale(*this, 0.25);
}

bool operator==(const DiagramTransform& a, const DiagramTransform& b) {
    return D::StrictEquals(a.Scale, b.Scale) && a.Offset.Equals(b.Offset);
}

int DiagramTransform::CompareTo(const DiagramTransform& other) const {
    int c = D::Compare(Scale, other.Scale);
    return c != 0 ? c : Offset.CompareTo(other.Offset);
}

std::size_t DiagramTransform::Hash() const { return D::HashFields(Scale, Offset.X, Offset.Y); }

std::string DiagramTransform::ToString() const {
    return "{ Scale = " + NumberText::ToShortest(Scale) + "\n  Offset = " + Offset.ToString() + " }";
}

}  // namespace Tarnwell::Diagrams::Controls
