#include "model/spatial/BinaryGeometricLocatable.h"

namespace Tarnwell::Diagrams::Geometric {

void BinaryGeometricLocatable::Activate() {
    zRelay_ = Events::Subscribe<Events::EventArgs, IGeometric>(*element_, &IGeometric::AddZChanged,
                                                               &IGeometric::RemoveZChanged,
                                                               [this](Events::EventArgs& e) { depthChanged_.Invoke(e); });
    boundsRelay_ = Events::Subscribe<Events::EventArgs, IBounded>(
        *bounded_, &IBounded::AddBoundsChanged, &IBounded::RemoveBoundsChanged,
        [this](Events::EventArgs& e) { boundsChanged_.Invoke(e); });
}

void BinaryGeometricLocatable::Deactivate() {
    zRelay_.Reset();
    boundsRelay_.Reset();
}

}  // namespace Tarnwell::Diagrams::Geometric
