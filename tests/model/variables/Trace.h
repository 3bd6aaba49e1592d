#pragma once
#include <string>
#include <vector>

#include "model/variables/facets/Projected.h"

// Records, as lines of text, the events of a system projector, its projections and the
// projectors it lists, so that a test can compare a whole order at once.
namespace Tarnwell::Names::Variables::Testing {

const char* KindName(ProjectorEvent k);
const char* KindName(ProjectionEvent k);
const char* KindName(ProjectionRangeEvent k);
const char* KindName(SystemProjectorEvent k);

std::string NameOf(const VariableSpaceProjector& p);
std::string NameOf(const VariableProjector& p);
std::string NameOf(const VariableArgumentProjector& p);

class Trace {
public:
    std::vector<std::string> lines;

    // Everything: the system projector, its projections, and every space, variable and
    // argument projector with its projections.
    void WatchAll(VariableSystemProjector& system);
    void Watch(VariableSystemProjector& system);
    void Watch(VariableSpaceProjector& p);
    void Watch(VariableProjector& p);
    void Watch(VariableArgumentProjector& p);
    template <class T, class P>
    void Watch(Projection<T, P>& projection, const std::string& name);
    void Clear() { lines.clear(); }

private:
    template <class P>
    void WatchProjector(P& p);
    std::vector<Events::Subscription> subscriptions_;
};

}  // namespace Tarnwell::Names::Variables::Testing
