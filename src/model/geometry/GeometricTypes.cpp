/*
 * Implements equality, ordering, hashing, text and overlap tests for the diagram's value types.
 * Each type passes the same fields to Equals, CompareTo and Hash, and they must stay in step,
 * because a hashed container needs equal values to have equal hashes. The right and bottom edges
 * of a rectangle are not stored but computed from origin and extent at each use.
 */
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"
#include "model/geometry/Size.h"
#include "model/utils/Doubles.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Geometric {

namespace D = Utils::Doubles;

namespace {

std::string Fixed(double x) { return NumberText::ToFixed(x, 6); }

}  // namespace

bool Point::Equals(const Point& o) const { return D::StrictEquals(X, o.X) && D::StrictEquals(Y, o.Y); }
int Point::CompareTo(const Point& o) const { return D::CompareFields(X, o.X, Y, o.Y); }
std::size_t Point::Hash() const { return D::HashFields(X, Y); }
std::string Point::ToString() const { return "{ X = " + Fixed(X) + "; Y = " + Fixed(Y) + " }"; }

bool Size::Equals(const Size& o) const {
    return D::StrictEquals(Width, o.Width) && D::StrictEquals(Height, o.Height);
}
int Size::CompareTo(const Size& o) const { return D::CompareFields(Width, o.Width, Height, o.Height); }
std::size_t Size::Hash() const { return D::HashFields(Width, Height); }
std::string Size::ToString() const { return "{ Width = " + Fixed(Width) + "; Height = " + Fixed(Height) + " }"; }

// Works on edges and turns them back into an extent at the end: X 0, Width 10 joined with X 5,
// Width 20 gives left 0, right 25 and so Width 25.
Rect Rect::Union(const Rect& o) const {
    double left = D::Min(X, o.X);
    double top = D::Min(Y, o.Y);
    double right = D::Max(X + Width, o.X + o.Width);
    double bottom = D::Max(Y + Height, o.Y + o.Height);
    return {left, top, right - left, bottom - top};
}

// On each axis, neither may start after the other ends. X 0, Width 10 meets X 10, Width 5 because
// 10 <= 10. A NaN in either rectangle fails a comparison and gives false.
bool Rect::IntersectsWith(const Rect& o) const {
    return X <= o.X + o.Width && o.X <= X + Width && Y <= o.Y + o.Height && o.Y <= Y + Height;
}

bool Rect::InnerIntersectsWith(const Rect& o) const {
    return X < o.X + o.Width && o.X < X + Width && Y < o.Y + o.Height && o.Y < Y + Height;
}

bool Rect::InnerContains(const Point& p) const { return X < p.X && p.X < X + Width && Y < p.Y && p.Y < Y + Height; }

bool Rect::Equals(const Rect& o) const {
    return D::StrictEquals(X, o.X) && D::StrictEquals(Y, o.Y) && D::StrictEquals(Width, o.Width) &&
           D::StrictEquals(Height, o.Height);
}
int Rect::CompareTo(const Rect& o) const { return D::CompareFields(X, o.X, Y, o.Y, Width, o.Width, Height, o.Height); }
std::size_t Rect::Hash() const { return D::HashFields(X, Y, Width, Height); }
std::string Rect::ToString() const {
    return "{ X = " + Fixed(X) + "; Y = " + Fixed(Y) + "; Width = " + Fixed(Width) + "; Height = " + Fixed(Height) +
           " }";
}

}  // namespace Tarnwell::Diagrams::Geometric
