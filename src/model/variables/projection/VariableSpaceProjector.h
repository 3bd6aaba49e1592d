#pragma once
#include "model/variables/projection/ElementProjector.h"
#include "model/variables/projection/Projections.h"

namespace Tarnwell::Names::Variables {

// A principal space as the selected domain sees it. It also owns the projections through which
// listeners follow the projectors of the principal space's variables and arguments. A space
// projector that shows nothing is degenerated.
class VariableSpaceProjector : public ElementProjector<VariableSpace> {
public:
    explicit VariableSpaceProjector(VariableSpace& principal)
        : ElementProjector(principal), variables_(principal), arguments_(principal) {}

    Variables::VariableProjection& VariableProjection() { return variables_; }
    VariableArgumentProjection& ArgumentProjection() { return arguments_; }

    bool IsResolved() const;
    bool IsDefined() const;
    bool IsReferenced() const;
    bool IsDegenerated() const;
    static unsigned FlagsOf(const VariableSpace& principal, const VariableSpace* element);

private:
    Variables::VariableProjection variables_;
    VariableArgumentProjection arguments_;
};

}  // namespace Tarnwell::Names::Variables
