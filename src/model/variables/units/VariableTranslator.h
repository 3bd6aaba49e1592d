#pragma once
#include <string>

#include "model/names/INameTranslator.h"

namespace Tarnwell::Names::Variables {

class ComputableSystem;

// The name translator of a whole model: items reach their variables' units, sub-models their
// computation domains. Missing sub-models and items give null.
class VariableTranslator final : public INameTranslator {
public:
    explicit VariableTranslator(ComputableSystem& system) : system_(&system) {}
    INameSystem& Target() const override;
    Lang::Computations::CompSystem& CompSystem() const override;
    Lang::Computations::CompDomain* ToCompDomain(INameDomain& domain) const override;
    Lang::Computations::CompUnit* ToCompUnit(INamed& item) const override;
    Lang::Computations::CompUnit* ToCompUnit(INamed& item, INameDomain* domain) const override;

private:
    ComputableSystem* system_;
};

// The kind of a variable node.
enum class VariableType { Auxiliary = 0, Rate = 1, Integral = 2, Conveyer = 3, Queue = 4, Oven = 5 };

namespace VariableTypeConverter {
// The display text of a kind; InvalidOperationException for a value outside the enumeration.
std::string ToString(VariableType type);
}  // namespace VariableTypeConverter

}  // namespace Tarnwell::Names::Variables
