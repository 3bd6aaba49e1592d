/*
 * Supplies the fixed dimensions and signals, each built on first call and then handed out by
 * reference. Signals compare by the addresses of their parts, so code that means one of these must
 * take it from here, not build its own.
 */
#include "CompSignal.h"

namespace Tarnwell::Lang::Computations {

const CompDimensionPtr& CompDimension::Time() {
    static const CompDimension instance("time");
    static const CompDimensionPtr handle = Unowned(&instance);
    return handle;
}

const CompDimensionPtr& CompDimension::Undefined() {
    static const CompDimension instance("undefined");
    static const CompDimensionPtr handle = Unowned(&instance);
    return handle;
}

const CompSignal& CompSignal::None() {
    static const CompSignal signal{Types::InstructionType::None(), CompDimension::Undefined()};
    return signal;
}

const CompSignal& CompSignal::Stop() {
    static const CompSignal signal{Types::InstructionType::Stop(), CompDimension::Undefined()};
    return signal;
}

const CompSignal& CompSignal::Error() {
    static const CompSignal signal{Types::InstructionType::Error(), CompDimension::Undefined()};
    return signal;
}

// A missing part leaves its place empty: Scalar and time give "[Scalar (time)]", no parts give "[
// ()]".
std::string CompSignal::ToString() const {
    std::string text = "[";
    if (Type) text += Type->ToString();
    text += " (";
    if (Dimension) text += Dimension->ToString();
    text += ")]";
    return text;
}

}  // namespace Tarnwell::Lang::Computations
