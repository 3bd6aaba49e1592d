#pragma once
#include "diagram-nodes/model/SfmFactories.h"

namespace Tarnwell::Diagrams::CLD::Nodes {

using ModelNodeFactory = SFM::Nodes::ModelNodeFactory;

// One instance each, made on first use.
struct ArrowNodeFactory {
    static ModelNodeFactory& Instance();
};
struct PolarityNodeFactory {
    static ModelNodeFactory& Instance();
};
struct TextNodeFactory {
    static ModelNodeFactory& Instance();
};

}  // namespace Tarnwell::Diagrams::CLD::Nodes
