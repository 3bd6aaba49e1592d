#pragma once
#include "Tarnwell.Diagrams/cascade/CopyingTracer.h"
#include "Tarnwell.Diagrams/cascade/DeletingTracer.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

// A deleted stock leaves its flows on a new cloud where it stood.
class LevelDeletingTracer final : public Graphs::DeletingTracer {
public:
    bool Delete(Graphs::IDeletingContext& context, const Graphs::NodeIndicator& filter, Graphs::Node& node) override;
    bool Delete(Graphs::IDeletingContext&, const Graphs::NodeIndicator&, Graphs::Node&,
                const Graphs::Relation&) override {
        return false;
    }
};

// A flow copied without a stock at an end gets a cloud there instead.
class FlowCopyingTracer final : public Graphs::CopyingTracer {
public:
    bool Copy(Graphs::ICopyingContext& context, const Graphs::NodeIndicator& copied, Graphs::Node& node) override;
    using Graphs::CopyingTracer::Copy;
};

}  // namespace Tarnwell::Diagrams::SFM::Nodes
