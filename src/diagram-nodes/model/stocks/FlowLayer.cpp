/*
 * Keeps a flow's direction settings and the priority and speciality of its two ends, and announces
 * the changes made through the setters. Each setter goes through Change, which gives the changing
 * notice, writes the field and gives the changed notice; logging takes its records from the same
 * two notices. The adapter restates source and target as outflow and inflow, swapped while the
 * layer is inverted, and its events are derived from the layer's. Initialising, copying and
 * reading XML assign the fields directly and so raise none of these events. XML holds just the
 * values that differ from their defaults, so a layer needs its defaults in place before it is
 * read.
 */
#include "diagram-nodes/model/stocks/FlowLayer.h"

#include <array>

#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::SFM::Layers {

namespace Prim = Diagrams::Primitives;
using M = FlowLayerMember;
using A = FlowAdapterMember;

namespace {
// The position is the speciality's number and the text is what the XML holds. Reordering the names
// would change the meaning of stored numbers, and renaming one would make FromString refuse files
// that hold the old name.
constexpr std::array<std::string_view, 4> kSpecialities{"None", "Outflow", "Overflow", "LeakageFlow"};
}  // namespace

// Indexes the name table, so 2 gives "Overflow"; a negative number, or 4 and above, throws before
// the array is touched.
std::string FlowSpecialityConverter::ToString(std::int32_t value) {
    if (value < 0 || value >= static_cast<std::int32_t>(kSpecialities.size())) throw InvalidOperationException("");
    return std::string(kSpecialities[static_cast<std::size_t>(value)]);
}

// Searches the same table that ToString indexes, so the two are inverses: "LeakageFlow" gives 3,
// which ToString turns back into "LeakageFlow".
std::int32_t FlowSpecialityConverter::FromString(std::string_view text) {
    for (std::size_t i = 0; i < kSpecialities.size(); ++i)
        if (kSpecialities[i] == text) return static_cast<std::int32_t>(i);
    throw InvalidOperationException("Invalid flow speciality: " + std::string(text));
}

// The adapter reads through the inversion.
bool FlowAdapter::IsInflowPrioritized() const {
    // A flow fills the stock at its target and drains the one at its source, so inflow reads the
    // target end. Inversion turns the flow round, and the source end then becomes the inflow. With
    // source priority 3 and target priority 5, InflowPriority is 5, or 3 once inverted.
    return layer_.IsInverted() ? layer_.IsSourcePrioritized() : layer_.IsTargetPrioritized();
}
std::int32_t FlowAdapter::InflowPriority() const {
    return layer_.IsInverted() ? layer_.SourcePriority() : layer_.TargetPriority();
}
bool FlowAdapter::IsInflowSpecialized() const {
    return layer_.IsInverted() ? layer_.IsSourceSpecialized() : layer_.IsTargetSpecialized();
}
std::int32_t FlowAdapter::InflowSpeciality() const {
    return layer_.IsInverted() ? layer_.SourceSpeciality() : layer_.TargetSpeciality();
}
bool FlowAdapter::IsOutflowPrioritized() const {
    // The mirror of the inflow getters: the source end normally, the target end when inverted.
    // Both groups must agree with the mapping in AnnounceAdapter, or events would name the wrong
    // end.
    return layer_.IsInverted() ? layer_.IsTargetPrioritized() : layer_.IsSourcePrioritized();
}
std::int32_t FlowAdapter::OutflowPriority() const {
    return layer_.IsInverted() ? layer_.TargetPriority() : layer_.SourcePriority();
}
bool FlowAdapter::IsOutflowSpecialized() const {
    return layer_.IsInverted() ? layer_.IsTargetSpecialized() : layer_.IsSourceSpecialized();
}
void FlowAdapter::SetOutflowSpecialized(bool value) {
    // Writes through the layer's own setter, not a field, so the change is compared, announced and
    // logged like one made on the layer directly. The end is chosen by the inversion at the time
    // of the call.
    if (layer_.IsInverted()) layer_.SetTargetSpecialized(value);
    else layer_.SetSourceSpecialized(value);
}
std::int32_t FlowAdapter::OutflowSpeciality() const {
    return layer_.IsInverted() ? layer_.TargetSpeciality() : layer_.SourceSpeciality();
}
void FlowAdapter::SetOutflowSpeciality(std::int32_t value) {
    if (layer_.IsInverted()) layer_.SetTargetSpeciality(value);
    else layer_.SetSourceSpeciality(value);
}

// The layer calls this through AnnounceAdapter. The arguments live on the stack for the length of
// Invoke, so a listener must not keep a reference to them.
void FlowLayer::SubAdapter::OnFlowAdapterChanging(FlowAdapterMember member) {
    FlowAdapterEventArgs args(*this, member);
    changing_.Invoke(args);
}
void FlowLayer::SubAdapter::OnFlowAdapterChanged(FlowAdapterMember member) {
    FlowAdapterEventArgs args(*this, member);
    changed_.Invoke(args);
}

FlowLayer::FlowLayer() = default;
FlowLayer::~FlowLayer() = default;

// The adapter is kept for the rest of the layer's life, so listeners attached to it stay attached.
// Until someone asks for it there is nobody to tell, and AnnounceAdapter returns at once.
FlowAdapter& FlowLayer::Adapter() {
    if (!adapter_) adapter_ = std::make_unique<SubAdapter>(*this);
    return *adapter_;
}

// The single path by which the setters write a field. Listeners to the changing notice still read
// the old value, and listeners to the changed notice read the new one. Setting the value already
// held does nothing: no event and no record. If a changing listener throws, the field keeps its
// old value.
template <class T>
void FlowLayer::Change(T& field, const T& value, FlowLayerMember member) {
    if (field == value) return;
    OnFlowLayerChanging(member);
    field = value;
    OnFlowLayerChanged(member);
}

// Each setter must pass the member that matches its field, since events, adapter mapping and log
// records are all chosen by it. Record also takes the addresses of these setters, so their
// signatures must fit its record kinds.
void FlowLayer::SetBidirectional(const bool& v) { Change(bidirectional_, v, M::IsBidirectional); }
void FlowLayer::SetInverted(const bool& v) { Change(inverted_, v, M::IsInverted); }
void FlowLayer::SetSourcePrioritized(const bool& v) { Change(sourcePrioritized_, v, M::IsSourcePrioritized); }
void FlowLayer::SetTargetPrioritized(const bool& v) { Change(targetPrioritized_, v, M::IsTargetPrioritized); }
void FlowLayer::SetSourcePriority(const std::int32_t& v) { Change(sourcePriority_, v, M::SourcePriority); }
void FlowLayer::SetTargetPriority(const std::int32_t& v) { Change(targetPriority_, v, M::TargetPriority); }
void FlowLayer::SetSourceSpecialized(const bool& v) { Change(sourceSpecialized_, v, M::IsSourceSpecialized); }
void FlowLayer::SetTargetSpecialized(const bool& v) { Change(targetSpecialized_, v, M::IsTargetSpecialized); }
void FlowLayer::SetSourceSpeciality(const std::int32_t& v) { Change(sourceSpeciality_, v, M::SourceSpeciality); }
void FlowLayer::SetTargetSpeciality(const std::int32_t& v) { Change(targetSpeciality_, v, M::TargetSpeciality); }

void FlowLayer::OnFlowLayerChanging(FlowLayerMember member) {
    // The layer's notice comes before the adapter's here and after it in OnFlowLayerChanged, so
    // the adapter's pair of events nests inside the layer's.
    NotifyChanging<FlowLayerLogging>(*this, changing_, member);
    AnnounceAdapter(member, false);
}

void FlowLayer::OnFlowLayerChanged(FlowLayerMember member) {
    AnnounceAdapter(member, true);
    NotifyChanged<FlowLayerLogging>(*this, changed_, member);
}

// Translates a changed layer member into the adapter members it affects. It runs once before the
// field is written and once after, with after telling which.
void FlowLayer::AnnounceAdapter(FlowLayerMember member, bool after) {
    // The adapter has no counterpart for the bidirectional setting, so that change ends here.
    if (!adapter_ || member == M::IsBidirectional) return;
    auto announce = [&](A m) {
        if (after) adapter_->OnFlowAdapterChanged(m);
        else adapter_->OnFlowAdapterChanging(m);
    };
    if (member == M::IsInverted) {
        // Every pair whose two ends differ swaps between inflow and outflow.
        struct Pair {
            bool differs;
            A in, out;
        };
        // The four comparisons use end settings that the inversion itself leaves alone, so the
        // calls before and after it find the same differences. With source priority 3 and target
        // priority 5, inverting moves the inflow from 5 to 3 and the outflow from 3 to 5, so both
        // are announced; with equal priorities neither is.
        const std::array<Pair, 4> pairs{{{sourcePrioritized_ != targetPrioritized_, A::IsInflowPrioritized,
                                          A::IsOutflowPrioritized},
                                         {sourceSpecialized_ != targetSpecialized_, A::IsInflowSpecialized,
                                          A::IsOutflowSpecialized},
                                         {sourcePriority_ != targetPriority_, A::InflowPriority, A::OutflowPriority},
                                         {sourceSpeciality_ != targetSpeciality_, A::InflowSpeciality,
                                          A::OutflowSpeciality}}};
        if (!after) {
            // The comma keeps both calls under the one condition, inflow first.
            for (const Pair& p : pairs)
                if (p.differs) announce(p.in), announce(p.out);
        } else {
            // Walks the pairs backwards, outflow first, so that the changed notices close the
            // changing ones in reverse order, like nested brackets.
            for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
                if (it->differs) announce(it->out), announce(it->in);
        }
        return;
    }
    // Members 2..9: the source end is the outflow unless inverted.
    const int m = static_cast<int>(member);
    // Members 0 and 1 were dealt with above; this guards the table index below against any number
    // outside the enumeration.
    if (m < 2 || m > 9) throw InvalidOperationException("Invalid flow layer member");
    static constexpr std::array<A, 8> sourceSide{A::IsOutflowPrioritized, A::IsInflowPrioritized,
                                                 A::OutflowPriority,      A::InflowPriority,
                                                 A::IsOutflowSpecialized, A::IsInflowSpecialized,
                                                 A::OutflowSpeciality,    A::InflowSpeciality};
    // Pairs (source, target) sit next to each other; inversion swaps their roles.
    const int index = m - 2;
    // Flipping the lowest bit steps to the other half of a pair. TargetPriority is 5, so index 3,
    // which is InflowPriority; when inverted, 3 ^ 1 is 2, which is OutflowPriority.
    const int mapped = inverted_ ? (index ^ 1) : index;
    announce(sourceSide[static_cast<std::size_t>(mapped)]);
}

// Asks the virtual defaults, so a derived layer's overrides take effect here; the field
// initialisers in the header know just the base values.
void FlowLayer::UnsafeInitContents() {
    bidirectional_ = IsDefaultBidirectional();
    inverted_ = IsDefaultInverted();
    sourcePrioritized_ = IsDefaultSourcePrioritized();
    targetPrioritized_ = IsDefaultTargetPrioritized();
    sourcePriority_ = DefaultSourcePriority();
    targetPriority_ = DefaultTargetPriority();
    sourceSpecialized_ = IsDefaultSourceSpecialized();
    targetSpecialized_ = IsDefaultTargetSpecialized();
    sourceSpeciality_ = DefaultSourceSpeciality();
    targetSpeciality_ = DefaultTargetSpeciality();
}

void FlowLayer::UnsafeCopyContents(const ILayer& source) {
    // The reference cast throws std::bad_cast when the source is not a FlowLayer, before any field
    // has changed. Listeners, the adapter and logging are not copied; they stay with each layer.
    const auto& s = dynamic_cast<const FlowLayer&>(source);
    bidirectional_ = s.bidirectional_;
    inverted_ = s.inverted_;
    sourcePrioritized_ = s.sourcePrioritized_;
    targetPrioritized_ = s.targetPrioritized_;
    sourcePriority_ = s.sourcePriority_;
    targetPriority_ = s.targetPriority_;
    sourceSpecialized_ = s.sourceSpecialized_;
    targetSpecialized_ = s.targetSpecialized_;
    sourceSpeciality_ = s.sourceSpeciality_;
    targetSpeciality_ = s.targetSpeciality_;
}

// Compares each field with its virtual default first, because the enclosing element is written
// only if at least one differs. A layer at its defaults leaves nothing in the file.
void FlowLayer::WriteContents(XmlWriter& writer) {
    const bool bi = bidirectional_ != IsDefaultBidirectional();
    const bool inv = inverted_ != IsDefaultInverted();
    const bool sp = sourcePrioritized_ != IsDefaultSourcePrioritized();
    const bool spr = sourcePriority_ != DefaultSourcePriority();
    const bool tp = targetPrioritized_ != IsDefaultTargetPrioritized();
    const bool tpr = targetPriority_ != DefaultTargetPriority();
    const bool ss = sourceSpecialized_ != IsDefaultSourceSpecialized();
    const bool ssy = sourceSpeciality_ != DefaultSourceSpeciality();
    const bool ts = targetSpecialized_ != IsDefaultTargetSpecialized();
    const bool tsy = targetSpeciality_ != DefaultTargetSpeciality();
    if (!(bi || inv || sp || spr || tp || tpr || ss || ssy || ts || tsy)) return;
    using LayerXml::FromBoolean;
    writer.WriteStartElement("flow");
    if (bi) writer.WriteElementString("bidirectional", FromBoolean(bidirectional_));
    if (inv) writer.WriteElementString("inverted", FromBoolean(inverted_));
    if (sp) writer.WriteElementString("source-prioritized", FromBoolean(sourcePrioritized_));
    // Invariant digits with "-", so a file written under any culture reads back.
    if (spr) writer.WriteElementString("source-priority", NumberText::ToString(sourcePriority_));
    if (tp) writer.WriteElementString("target-prioritized", FromBoolean(targetPrioritized_));
    if (tpr) writer.WriteElementString("target-priority", NumberText::ToString(targetPriority_));
    if (ss) writer.WriteElementString("source-specialized", FromBoolean(sourceSpecialized_));
    // The converter throws for a number outside 0..3, and the setters do not check the range, so
    // callers must keep specialities within it.
    if (ssy) writer.WriteElementString("source-speciality", FlowSpecialityConverter::ToString(sourceSpeciality_));
    if (ts) writer.WriteElementString("target-specialized", FromBoolean(targetSpecialized_));
    if (tsy) writer.WriteElementString("target-speciality", FlowSpecialityConverter::ToString(targetSpeciality_));
    writer.WriteEndElement();
}

// Returns false with the fields untouched when the reader is not at a flow element. A child that
// is absent leaves its field as it was, which matches WriteContents leaving out defaults.
bool FlowLayer::ReadInnerContents(PullReader& reader) {
    if (!reader.IsAtElement("flow")) return false;
    using LayerXml::ReadText;
    using LayerXml::ToBoolean;
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        // Each name has its own slot, numbered in the order WriteContents writes them and not by
        // FlowLayerMember: source-priority is slot 3 but member 4.
        if (slots.Take(r, "bidirectional", 0)) bidirectional_ = ToBoolean(ReadText(r));
        else if (slots.Take(r, "inverted", 1)) inverted_ = ToBoolean(ReadText(r));
        else if (slots.Take(r, "source-prioritized", 2)) sourcePrioritized_ = ToBoolean(ReadText(r));
        else if (slots.Take(r, "source-priority", 3)) sourcePriority_ = NumberText::ToInt32(ReadText(r));
        else if (slots.Take(r, "target-prioritized", 4)) targetPrioritized_ = ToBoolean(ReadText(r));
        else if (slots.Take(r, "target-priority", 5)) targetPriority_ = NumberText::ToInt32(ReadText(r));
        else if (slots.Take(r, "source-specialized", 6)) sourceSpecialized_ = ToBoolean(ReadText(r));
        else if (slots.Take(r, "source-speciality", 7))
            sourceSpeciality_ = FlowSpecialityConverter::FromString(ReadText(r));
        else if (slots.Take(r, "target-specialized", 8)) targetSpecialized_ = ToBoolean(ReadText(r));
        else if (slots.Take(r, "target-speciality", 9))
            targetSpeciality_ = FlowSpecialityConverter::FromString(ReadText(r));
    });
    return true;
}

// Called for both halves of a change; completing marks the second. The member is checked before
// ShouldRecord, so a bad one is reported even when nothing is being recorded.
void FlowLayerLogging::Record(FlowLayerMember member, bool completing) {
    const int m = static_cast<int>(member);
    if (m < 0 || m > 9) FailMember("Invalid flow layer member: ", m);
    if (!ShouldRecord()) return;
    auto& layer = static_cast<FlowLayer&>(GetLayer());
    using B = PropertyRecord<FlowLayer, bool>::Kind;
    using I = PropertyRecord<FlowLayer, std::int32_t>::Kind;
    // The kinds are static, so all flow layers share them. Each one's number equals its
    // FlowLayerMember value, and its setter must belong to that same member.
    static const B bidirectional{0, "BidirectionalChanging", &FlowLayer::SetBidirectional};
    static const B inverted{1, "InvertedChanging", &FlowLayer::SetInverted};
    static const B sourcePrioritized{2, "SourcePrioritizedChanging", &FlowLayer::SetSourcePrioritized};
    static const B targetPrioritized{3, "TargetPrioritizedChanging", &FlowLayer::SetTargetPrioritized};
    static const I sourcePriority{4, "SourcePriorityChanging", &FlowLayer::SetSourcePriority};
    static const I targetPriority{5, "TargetPriorityChanging", &FlowLayer::SetTargetPriority};
    static const B sourceSpecialized{6, "SourceSpecializedChanging", &FlowLayer::SetSourceSpecialized};
    static const B targetSpecialized{7, "TargetSpecializedChanging", &FlowLayer::SetTargetSpecialized};
    static const I sourceSpeciality{8, "SourceSpecialityChanging", &FlowLayer::SetSourceSpeciality};
    static const I targetSpeciality{9, "TargetSpecialityChanging", &FlowLayer::SetTargetSpeciality};
    Actions::ActionPtr record;
    // The getter gives the old value in the first half and the new value in the second, because
    // Change writes the field between them.
    switch (member) {
        case M::IsBidirectional:
            record = MakeRecord(layer, *this, bidirectional, layer.IsBidirectional(), completing);
            break;
        case M::IsInverted: record = MakeRecord(layer, *this, inverted, layer.IsInverted(), completing); break;
        case M::IsSourcePrioritized:
            record = MakeRecord(layer, *this, sourcePrioritized, layer.IsSourcePrioritized(), completing);
            break;
        case M::IsTargetPrioritized:
            record = MakeRecord(layer, *this, targetPrioritized, layer.IsTargetPrioritized(), completing);
            break;
        case M::SourcePriority:
            record = MakeRecord(layer, *this, sourcePriority, layer.SourcePriority(), completing);
            break;
        case M::TargetPriority:
            record = MakeRecord(layer, *this, targetPriority, layer.TargetPriority(), completing);
            break;
        case M::IsSourceSpecialized:
            record = MakeRecord(layer, *this, sourceSpecialized, layer.IsSourceSpecialized(), completing);
            break;
        case M::IsTargetSpecialized:
            record = MakeRecord(layer, *this, targetSpecialized, layer.IsTargetSpecialized(), completing);
            break;
        case M::SourceSpeciality:
            record = MakeRecord(layer, *this, sourceSpeciality, layer.SourceSpeciality(), completing);
            break;
        case M::TargetSpeciality:
            record = MakeRecord(layer, *this, targetSpeciality, layer.TargetSpeciality(), completing);
            break;
    }
    Announce(std::move(record));
}

ColorRef FlowPolygonalLayer::DefaultExteriorColor() const { return Shared(Prim::ColorModule::Blue); }

}  // namespace Tarnwell::Diagrams::SFM::Layers
