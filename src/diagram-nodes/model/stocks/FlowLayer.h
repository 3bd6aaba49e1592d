/*
 * Declares the settings layer of a flow, the adapter that shows the same settings from the stocks'
 * side, the logging that records changes, and the layer for the flow's drawn shape. FlowLayer
 * holds the values and owns both its logging and its adapter, while each of those refers back to
 * it. The adapter stores no settings: its getters and setters go to the layer and choose the
 * source or target end by the inversion. A change made through either side therefore raises events
 * on the layer, and on the adapter where it affects an inflow or outflow member.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "diagram-nodes/layers/PolygonalLayer.h"
#include "diagram-nodes/model/SfmLayers.h"

namespace Tarnwell::Diagrams::SFM::Layers {

// The numbers carry meaning. From 2 on, each even value is a source member and the next odd value
// its target partner, which AnnounceAdapter relies on to swap ends; Record also accepts exactly
// 0..9.
enum class FlowLayerMember : std::int32_t {
    IsBidirectional = 0,
    IsInverted = 1,
    IsSourcePrioritized = 2,
    IsTargetPrioritized = 3,
    SourcePriority = 4,
    TargetPriority = 5,
    IsSourceSpecialized = 6,
    IsTargetSpecialized = 7,
    SourceSpeciality = 8,
    TargetSpeciality = 9
};

// Ordered by end, unlike FlowLayerMember, which alternates between the ends. The two must not be
// cast into each other; AnnounceAdapter maps them with a table.
enum class FlowAdapterMember : std::int32_t {
    IsInflowPrioritized = 0,
    InflowPriority = 1,
    IsInflowSpecialized = 2,
    InflowSpeciality = 3,
    IsOutflowPrioritized = 4,
    OutflowPriority = 5,
    IsOutflowSpecialized = 6,
    OutflowSpeciality = 7
};

// Specialities 0 None, 1 Outflow, 2 Overflow, 3 LeakageFlow.
namespace FlowSpecialityConverter {
std::string ToString(std::int32_t value);
// Exact, case-sensitive comparison; anything else is an InvalidOperationException.
std::int32_t FromString(std::string_view text);
}  // namespace FlowSpecialityConverter

class FlowLayer;
class FlowAdapter;
using FlowLayerEventArgs = LayerMemberEventArgs<FlowLayer, FlowLayerMember>;
using FlowLayerListener = Events::Handler<FlowLayerEventArgs>;
using FlowAdapterEventArgs = LayerMemberEventArgs<FlowAdapter, FlowAdapterMember>;
using FlowAdapterListener = Events::Handler<FlowAdapterEventArgs>;

// The layer's settings seen from the stocks: the inflow end of the one it fills and the outflow
// end of the one it drains.
class FlowAdapter {
public:
    virtual ~FlowAdapter() = default;
    // Keeps a reference, so the layer must outlive the adapter. Layers make and own theirs, which
    // ensures it.
    explicit FlowAdapter(FlowLayer& layer) : layer_(layer) {}
    FlowAdapter(const FlowAdapter&) = delete;
    FlowAdapter& operator=(const FlowAdapter&) = delete;

    FlowLayer& Layer() const { return layer_; }
    bool IsInflowPrioritized() const;
    std::int32_t InflowPriority() const;
    bool IsInflowSpecialized() const;
    std::int32_t InflowSpeciality() const;
    bool IsOutflowPrioritized() const;
    std::int32_t OutflowPriority() const;
    bool IsOutflowSpecialized() const;
    // Passes to the source or target setter of the layer, so it can raise the layer's events as
    // well as the adapter's.
    void SetOutflowSpecialized(bool value);
    std::int32_t OutflowSpeciality() const;
    void SetOutflowSpeciality(std::int32_t value);

    Events::Multicast<FlowAdapterEventArgs>& FlowAdapterChanging() { return changing_; }
    Events::Multicast<FlowAdapterEventArgs>& FlowAdapterChanged() { return changed_; }

    // Public because FlowLayer, which is not a derived class, calls them when one of its own
    // members changes.
    virtual void OnFlowAdapterChanging(FlowAdapterMember member) = 0;
    virtual void OnFlowAdapterChanged(FlowAdapterMember member) = 0;

protected:
    Events::Multicast<FlowAdapterEventArgs> changing_, changed_;

private:
    FlowLayer& layer_;
};

// One record per member; the two halves of a change merge into one record.
class FlowLayerLogging : public LayerLogging {
public:
    explicit FlowLayerLogging(FlowLayer& layer);
    // The first half of a change, called before the field is written; LogChange is the second,
    // called after.
    void LogChanging(FlowLayerMember member) { Record(member, false); }
    void LogChange(FlowLayerMember member) { Record(member, true); }

private:
    void Record(FlowLayerMember member, bool completing);
};

// Whether the flow runs both ways or backwards, and what each of its ends takes part in at its
// stock: priority and speciality.
class FlowLayer : public Layer {
public:
    // Only declared here, since it derives from FlowAdapter and is defined once FlowLayer is
    // complete. The constructor and destructor are therefore defined in the source file, where the
    // unique_ptr can see the full type it has to delete.
    class SubAdapter;
    FlowLayer();
    ~FlowLayer() override;

    bool IsBidirectional() const { return bidirectional_; }
    void SetBidirectional(const bool& value);
    bool IsInverted() const { return inverted_; }
    void SetInverted(const bool& value);
    bool IsSourcePrioritized() const { return sourcePrioritized_; }
    void SetSourcePrioritized(const bool& value);
    bool IsTargetPrioritized() const { return targetPrioritized_; }
    void SetTargetPrioritized(const bool& value);
    // Any integer is accepted and no range is checked.
    std::int32_t SourcePriority() const { return sourcePriority_; }
    void SetSourcePriority(const std::int32_t& value);
    std::int32_t TargetPriority() const { return targetPriority_; }
    void SetTargetPriority(const std::int32_t& value);
    bool IsSourceSpecialized() const { return sourceSpecialized_; }
    void SetSourceSpecialized(const bool& value);
    bool IsTargetSpecialized() const { return targetSpecialized_; }
    void SetTargetSpecialized(const bool& value);
    // An index into the speciality names, 0..3; a number outside that range cannot be written to
    // XML.
    std::int32_t SourceSpeciality() const { return sourceSpeciality_; }
    void SetSourceSpeciality(const std::int32_t& value);
    std::int32_t TargetSpeciality() const { return targetSpeciality_; }
    void SetTargetSpeciality(const std::int32_t& value);

    // Made on the first call.
    FlowAdapter& Adapter();

    Events::Multicast<FlowLayerEventArgs>& FlowLayerChanging() { return changing_; }
    Events::Multicast<FlowLayerEventArgs>& FlowLayerChanged() { return changed_; }

    // This and the next two methods assign the fields without events or log records, so listeners
    // that mirror the layer are not told of the new contents.
    void UnsafeInitContents() override;
    void UnsafeCopyContents(const ILayer& source) override;
    bool ReadInnerContents(PullReader& reader) override;
    void WriteContents(XmlWriter& writer) override;

    // The defaults also decide what the XML leaves out. An override must give the same answer when
    // writing and when reading, or an omitted value would come back as a different one.
    virtual bool IsDefaultBidirectional() const { return true; }
    virtual bool IsDefaultInverted() const { return false; }
    virtual bool IsDefaultSourcePrioritized() const { return false; }
    virtual bool IsDefaultTargetPrioritized() const { return false; }
    virtual std::int32_t DefaultSourcePriority() const { return 0; }
    virtual std::int32_t DefaultTargetPriority() const { return 0; }
    virtual bool IsDefaultSourceSpecialized() const { return false; }
    virtual bool IsDefaultTargetSpecialized() const { return false; }
    virtual std::int32_t DefaultSourceSpeciality() const { return 0; }
    virtual std::int32_t DefaultTargetSpeciality() const { return 0; }

protected:
    LayerLogging& OwnLogging() override { return logging_; }
    virtual void OnFlowLayerChanging(FlowLayerMember member);
    virtual void OnFlowLayerChanged(FlowLayerMember member);

private:
    // Defined in the source file, so it can be used only there.
    template <class T>
    void Change(T& field, const T& value, FlowLayerMember member);
    void AnnounceAdapter(FlowLayerMember member, bool after);

    // These initial values repeat the base defaults above. A derived layer with other defaults
    // holds them once UnsafeInitContents has run.
    bool bidirectional_ = true;
    bool inverted_ = false;
    bool sourcePrioritized_ = false;
    bool targetPrioritized_ = false;
    std::int32_t sourcePriority_ = 0;
    std::int32_t targetPriority_ = 0;
    bool sourceSpecialized_ = false;
    bool targetSpecialized_ = false;
    std::int32_t sourceSpeciality_ = 0;
    std::int32_t targetSpeciality_ = 0;
    // Null until Adapter is first called.
    std::unique_ptr<SubAdapter> adapter_;
    Events::Multicast<FlowLayerEventArgs> changing_, changed_;
    // Bound to this layer for its whole life; copying contents leaves it alone.
    FlowLayerLogging logging_{*this};
};

// Placed after FlowLayer because the layer can be converted to its base class only once its
// definition is complete.
inline FlowLayerLogging::FlowLayerLogging(FlowLayer& layer) : LayerLogging(layer) {}

// Adds the raising of events to the adapter, using the lists kept in the base class.
class FlowLayer::SubAdapter final : public FlowAdapter {
public:
    using FlowAdapter::FlowAdapter;
    void OnFlowAdapterChanging(FlowAdapterMember member) override;
    void OnFlowAdapterChanged(FlowAdapterMember member) override;
};

// A white pipe with blue outlines.
class FlowPolygonalLayer final : public ::Tarnwell::Layers::Polygonal::PolygonalLayer {
public:
    ColorRef DefaultExteriorColor() const override;
};

using FlowLayerBuilder = LayerBuilderOf<FlowLayer>;
using FlowPolygonalLayerBuilder = LayerBuilderOf<FlowPolygonalLayer>;

}  // namespace Tarnwell::Diagrams::SFM::Layers
