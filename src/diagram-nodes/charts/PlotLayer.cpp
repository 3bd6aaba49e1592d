/*
 * Keeps the settings of a plot, announces their changes, and stores them as XML. Setters go
 * through Change, which announces a value before and after it is replaced, while initializing,
 * copying and reading assign the fields directly and announce nothing. The XML holds just the
 * values that differ from the defaults, so a layer must already hold its defaults when it is read.
 * For the change log, Record turns a member into a record of the value the layer has at that
 * moment. A new setting needs its place in all of these steps.
 */
#include "diagram-nodes/charts/PlotLayer.h"

#include <limits>
#include <stdexcept>

#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Charts {

namespace LayerXml = ::Tarnwell::Layers::LayerXml;
using ::Tarnwell::Layers::PropertyRecord;
using ::Tarnwell::Layers::PullReader;

namespace {

// A signed 16-bit integer in the invariant culture: bad text is a format error, a value out of
// range an overflow.
std::int16_t ToInt16(std::string_view text) {
    static const char* const overflow = "Value was either too large or too small for an Int16.";
    std::int64_t value = 0;
    try {
        // Text too large even for 64 bits fails here, while 40000 passes and fails the range check
        // below; the catch gives both the same Int16 message.
        value = NumberText::ToInt64(text);
    } catch (const std::overflow_error&) {
        throw std::overflow_error(overflow);
    }
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw std::overflow_error(overflow);
    return static_cast<std::int16_t>(value);
}

}  // namespace

const PlotLayerBuilder& PlotLayerBuilder::Instance() {
    static const PlotLayerBuilder builder;
    return builder;
}

template <class T>
void PlotLayer::Change(T& field, const T& value, PlotLayerMember member) {
    // An equal value ends the call before either notification, so setting a property to what it
    // already holds has no effect on listeners or the log.
    if (field == value) return;
    // This must precede the assignment: whoever is notified here still reads the old value from
    // the layer, and whoever is notified after it reads the new one.
    OnPlotLayerChanging(member);
    field = value;
    OnPlotLayerChanged(member);
}

void PlotLayer::SetTemplate(const OptionalTemplate& value) { Change(template_, value, PlotLayerMember::Template); }
void PlotLayer::SetPlotType(const Plots::PlotType& value) { Change(plotType_, value, PlotLayerMember::PlotType); }
void PlotLayer::SetTitle(const OptionalText& value) { Change(title_, value, PlotLayerMember::Title); }
void PlotLayer::SetDataStep(const std::int16_t& value) { Change(dataStep_, value, PlotLayerMember::DataStep); }
void PlotLayer::SetShowMarks(const bool& value) { Change(showMarks_, value, PlotLayerMember::ShowMarks); }
void PlotLayer::SetShowGrid(const bool& value) { Change(showGrid_, value, PlotLayerMember::ShowGrid); }

void PlotLayer::OnPlotLayerChanging(PlotLayerMember member) {
    ::Tarnwell::Layers::NotifyChanging<PlotLayerLogging>(*this, changing_, member);
}

void PlotLayer::OnPlotLayerChanged(PlotLayerMember member) {
    ::Tarnwell::Layers::NotifyChanged<PlotLayerLogging>(*this, changed_, member);
}

void PlotLayer::UnsafeInitContents() {
    template_ = DefaultTemplate();
    plotType_ = DefaultPlotType();
    title_ = DefaultTitle();
    dataStep_ = DefaultDataStep();
    showMarks_ = DefaultShowMarks();
    showGrid_ = DefaultShowGrid();
}

void PlotLayer::UnsafeCopyContents(const ::Tarnwell::Layers::ILayer& source) {
    // The cast is unchecked, so the caller must pass a PlotLayer or a type derived from it.
    const auto& s = static_cast<const PlotLayer&>(source);
    template_ = s.template_;
    plotType_ = s.plotType_;
    title_ = s.title_;
    dataStep_ = s.dataStep_;
    showMarks_ = s.showMarks_;
    showGrid_ = s.showGrid_;
}

void PlotLayer::WriteContents(::Tarnwell::Layers::XmlWriter& writer) {
    // The differences are worked out before anything is written, because a layer with nothing but
    // defaults must not leave even an empty plot element.
    const bool templateDiffers = template_ != DefaultTemplate();
    const bool typeDiffers = plotType_ != DefaultPlotType();
    const bool titleDiffers = title_ != DefaultTitle();
    const bool stepDiffers = dataStep_ != DefaultDataStep();
    const bool marksDiffer = showMarks_ != DefaultShowMarks();
    const bool gridDiffers = showGrid_ != DefaultShowGrid();
    if (!templateDiffers && !typeDiffers && !titleDiffers && !stepDiffers && !marksDiffer && !gridDiffers) return;
    writer.WriteStartElement("plot");
    if (templateDiffers) {
        if (template_) {
            writer.WriteStartElement("template");
            // Format and text are optional separately. A template with neither still writes its
            // empty element, which keeps it distinct from having no template.
            if (template_->Format) writer.WriteAttributeString("format", *template_->Format);
            if (template_->Text) writer.WriteString(*template_->Text);
            writer.WriteEndElement();
        } else {
            // Only a derived layer with a template of its own can need this.
            writer.WriteStartElement("no-template");
            writer.WriteEndElement();
        }
    }
    if (typeDiffers) writer.WriteElementString("type", Plots::PlotTypeConverter::ToString(plotType_));
    if (titleDiffers) {
        if (title_) {
            writer.WriteElementString("title", *title_);
        } else {
            // An absent title that differs from the default needs its own element; with nothing
            // written, the reader would leave the default title in place.
            writer.WriteStartElement("no-title");
            writer.WriteEndElement();
        }
    }
    if (stepDiffers) writer.WriteElementString("data-step", NumberText::ToString(static_cast<std::int32_t>(dataStep_)));
    if (marksDiffer) writer.WriteElementString("show-marks", LayerXml::FromBoolean(showMarks_));
    if (gridDiffers) writer.WriteElementString("show-grid", LayerXml::FromBoolean(showGrid_));
    writer.WriteEndElement();
}

bool PlotLayer::ReadInnerContents(PullReader& reader) {
    // At another element the answer is false and no field has been touched.
    if (!reader.IsAtElement("plot")) return false;
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        // Names that set the same field share a slot number, as template and no-template do with
        // 0, and the numbers follow the order in which WriteContents writes the elements.
        if (slots.Take(r, "template", 0)) {
            Environments::Template t;
            t.Format = r.GetAttribute("format");
            t.Text = LayerXml::ReadText(r);
            template_ = std::move(t);
        } else if (slots.Take(r, "no-template", 0)) {
            template_.reset();
        } else if (slots.Take(r, "type", 1)) {
            plotType_ = Plots::PlotTypeConverter::FromString(LayerXml::ReadText(r));
        } else if (slots.Take(r, "title", 2)) {
            title_ = LayerXml::ReadText(r);
        } else if (slots.Take(r, "no-title", 2)) {
            title_.reset();
        } else if (slots.Take(r, "data-step", 3)) {
            // Text such as 40000 throws here, and fields set from earlier elements keep their new
            // values.
            dataStep_ = ToInt16(LayerXml::ReadText(r));
        } else if (slots.Take(r, "show-marks", 4) || slots.Take(r, "marked", 4)) {
            // The element marked is accepted as a second name for show-marks, though WriteContents
            // writes just the latter.
            showMarks_ = LayerXml::ToBoolean(LayerXml::ReadText(r));
        } else if (slots.Take(r, "show-grid", 5)) {
            showGrid_ = LayerXml::ToBoolean(LayerXml::ReadText(r));
        }
    });
    return true;
}

void PlotLayerLogging::Record(PlotLayerMember member, bool completing) {
    // Asked first, so that no value is read or record made when nothing is to be logged.
    if (!ShouldRecord()) return;
    auto& layer = static_cast<PlotLayer&>(GetLayer());
    // The kinds are static, so each is built once and shared by the records of all plot layers.
    // Each holds a setter instead of a field, so a value applied through it passes Change and is
    // announced like any other.
    static const PropertyRecord<PlotLayer, OptionalTemplate>::Kind templateKind{0, "TemplateChange",
                                                                               &PlotLayer::SetTemplate};
    static const PropertyRecord<PlotLayer, Plots::PlotType>::Kind typeKind{1, "PlotTypeChange", &PlotLayer::SetPlotType};
    static const PropertyRecord<PlotLayer, OptionalText>::Kind titleKind{2, "TitleChange", &PlotLayer::SetTitle};
    static const PropertyRecord<PlotLayer, std::int16_t>::Kind stepKind{3, "DataStepChange", &PlotLayer::SetDataStep};
    static const PropertyRecord<PlotLayer, bool>::Kind marksKind{4, "ShowMarksChange", &PlotLayer::SetShowMarks};
    static const PropertyRecord<PlotLayer, bool>::Kind gridKind{5, "ShowGridChange", &PlotLayer::SetShowGrid};
    using ::Tarnwell::Layers::MakeRecord;
    Actions::ActionPtr record;
    switch (member) {
        // The value is read from the layer at the time of the call, so the same line yields the
        // old value before the assignment in Change and the new one after it.
        case PlotLayerMember::Template: record = MakeRecord(layer, *this, templateKind, layer.Template(), completing); break;
        case PlotLayerMember::PlotType: record = MakeRecord(layer, *this, typeKind, layer.GetPlotType(), completing); break;
        case PlotLayerMember::Title: record = MakeRecord(layer, *this, titleKind, layer.Title(), completing); break;
        case PlotLayerMember::DataStep: record = MakeRecord(layer, *this, stepKind, layer.DataStep(), completing); break;
        case PlotLayerMember::ShowMarks: record = MakeRecord(layer, *this, marksKind, layer.ShowMarks(), completing); break;
        case PlotLayerMember::ShowGrid: record = MakeRecord(layer, *this, gridKind, layer.ShowGrid(), completing); break;
        // A member without a case ends up here, so a new one needs both a kind above and a case.
        default: FailMember("Invalid plot layer member: ", static_cast<int>(member));
    }
    Announce(std::move(record));
}

}  // namespace Tarnwell::Diagrams::Charts
