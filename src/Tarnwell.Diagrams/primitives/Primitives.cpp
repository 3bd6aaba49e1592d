/*
 * Supplies the comparison, hashing and text of colours and dash patterns, and the two shared
 * patterns. Colour comparison, ordering and hashing go through the same field helpers over the
 * four channels, so a new channel has to be added to all three or equal colours could hash apart.
 */
#include "Tarnwell.Diagrams/primitives/Color.h"
#include "Tarnwell.Diagrams/primitives/DashStyle.h"
#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "model/utils/Doubles.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Primitives {

namespace D = Utils::Doubles;

bool Color::Equals(const Color& o) const {
    return D::StrictEquals(Red, o.Red) && D::StrictEquals(Green, o.Green) && D::StrictEquals(Blue, o.Blue) &&
           D::StrictEquals(Alpha, o.Alpha);
}

int Color::CompareTo(const Color& o) const {
    return D::CompareFields(Red, o.Red, Green, o.Green, Blue, o.Blue, Alpha, o.Alpha);
}

std::size_t Color::Hash() const { return D::HashFields(Red, Green, Blue, Alpha); }

std::string Color::ToString() const {
    return "{ Red = " + NumberText::ToShortest(Red) + "; Green = " + NumberText::ToShortest(Green) +
           "; Blue = " + NumberText::ToShortest(Blue) + "; Alpha = " + NumberText::ToShortest(Alpha) + " }";
}

std::string DashStyle::ToString() const {
    std::string s = "{ Dash = [";
    for (std::size_t i = 0; i < Dash.size(); ++i) {
        // The separator goes before each entry but the first: (3, 3) gives "{ Dash = [3; 3] }" and
        // the empty pattern "{ Dash = [] }".
        if (i) s += "; ";
        s += NumberText::ToString(Dash[i]);
    }
    return s + "] }";
}

const DashStyle& DashStyleModule::Solid() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const DashStyle solid{};
    return solid;
}

const DashStyle& DashStyleModule::Dot() {
    static const DashStyle dot{{3, 3}};
    return dot;
}

}  // namespace Tarnwell::Diagrams::Primitives
