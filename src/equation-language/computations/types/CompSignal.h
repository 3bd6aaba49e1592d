#pragma once
#include <memory>
#include <string>

#include "CompType.h"

namespace Tarnwell::Lang::Computations {

class CompDimension;
using CompDimensionPtr = std::shared_ptr<const CompDimension>;

// The dimension a value varies in, as a text.
class CompDimension {
public:
    explicit CompDimension(std::string text) : text_(std::move(text)) {}
    const std::string& ToString() const { return text_; }

    static const CompDimensionPtr& Time();
    static const CompDimensionPtr& Undefined();

private:
    std::string text_;
};

// The type and dimension of a unit's or term's value. Two signals are the same when both parts are
// the same objects.
struct CompSignal {
    CompTypePtr Type;
    CompDimensionPtr Dimension;

    // The signal of a unit without a value yet, of a stopped unit and of an ill-typed one.
    static const CompSignal& None();
    static const CompSignal& Stop();
    static const CompSignal& Error();

    std::string ToString() const;

    friend bool operator==(const CompSignal& a, const CompSignal& b) {
        return a.Type.get() == b.Type.get() && a.Dimension.get() == b.Dimension.get();
    }
};

}  // namespace Tarnwell::Lang::Computations
