/*
 * Builds the parts that experiment panels and their CSV output are made of: chart images,
 * headings, run titles and separated text lines. A chart passes from a plot model through
 * DrawChart, which reduces and renders it, to RunImagesContent, which lays the drawn charts out
 * under a header, and PostContent hands the finished content to the dispatcher. Headings and run
 * titles go through the translation lookup in Shown, while text box contents and CSV fields are
 * taken as given. The functions keep no state between calls apart from the constant in AlwaysTrue.
 */
#include "PresentationModule.h"

#include <QCoreApplication>
#include <QString>

#include <stdexcept>

#include "PlotImage.h"
#include "platform/Checked.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel::Experiments::Presentation::PresentationModule {

namespace {
// The search resumes after the inserted text, so a replacement that itself contains the
// placeholder is not expanded again. The placeholder must not be empty, since an empty one matches
// at any position.
std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
    std::size_t at = 0;
    while ((at = s.find(what, at)) != std::string::npos) {
        s.replace(at, what.size(), with);
        at += with.size();
    }
    return s;
}
}  // namespace

// A text without a translation comes back unchanged, which is how Qt's translate answers an
// unknown source text.
std::string Shown(const std::string& text) {
    if (text.empty()) return text;
    return QCoreApplication::translate("Presentation", text.c_str()).toStdString();
}

// Five eighths of the width, multiplied before dividing so that the fraction is cut only once: 640
// gives 400 and 100 gives 62. A width of 1 gives height 0, for which no image is drawn.
std::int32_t HeightOf(std::int32_t width) { return Tarnwell::Checked::WrapMul(width, 5) / 8; }

namespace {
// The pattern is translated with its placeholders still in it, so translations must keep them. The
// title or link goes in last, so a "$RUN_INDEX" inside it stays literal. With k = 2 and n = 3,
// "$TITLE: $RUN_INDEX/$RUN_COUNT" ends in "2/3".
std::string RunText(const std::string& pattern, std::int32_t k, std::int32_t n, const char* placeholder, const std::string& text) {
    std::string s = ReplaceAll(Shown(pattern), "$RUN_INDEX", Tarnwell::NumberText::ToString(k));
    s = ReplaceAll(std::move(s), "$RUN_COUNT", Tarnwell::NumberText::ToString(n));
    return ReplaceAll(std::move(s), placeholder, Shown(text));
}
}  // namespace

std::string RunTitle(const std::string& pattern, std::int32_t k, std::int32_t n, const std::string& title) {
    return RunText(pattern, k, n, "$TITLE", title);
}

std::string RunLinkText(const std::string& pattern, std::int32_t k, std::int32_t n, const std::string& link) {
    return RunText(pattern, k, n, "$LINK", link);
}

const Eventive<bool>& AlwaysTrue() {
    static const Eventive<bool> always([](const Point&) { return true; });
    return always;
}

// The transform runs first and the series selection works on its result; a null outcome becomes
// the empty set.
Results::ResultSetPtr Select(const Results::ResultSetPtr& results, const Results::ResultTransform& transform,
                             const Results::ResultTransform& series) {
    Results::ResultSetPtr set = series(transform(results));
    return set ? set : Results::ResultSetModule::Empty();
}

// An unset filter lets each stop time through. The filter is captured by value, so the
// subscription does not depend on the caller's reference.
Eventive<Disposable> OnStopTime(const Signal<double>& stopTime, const Eventive<bool>& filter, SignalHandler<double> handler) {
    Eventive<bool> pass = filter ? filter : AlwaysTrue();
    return SignalModule::FilterC([pass](const double&) { return pass; }, stopTime).Subscribe(std::move(handler));
}

// Returns true only when this call fixes the names. An empty list leaves them open for a later
// call; once fixed, only the count is compared, so two stored names and three new ones throw.
bool FixNames(std::vector<std::string>& stored, const std::vector<std::string>& names, const char* lengthMessage) {
    if (stored.empty()) {
        stored = names;
        return !names.empty();
    }
    if (stored.size() != names.size()) throw std::runtime_error(lengthMessage);
    return false;
}

// With a decimal comma the default is a semicolon, so that 3,14 stays one field.
std::string CsvSeparator(const std::string& given, const Results::IFormatProvider* format) {
    if (!given.empty()) return given;
    return Results::FormatProviderModule::NumberFormatOf(format).DecimalSeparator == ',' ? ";" : ",";
}

std::string CsvField(const std::string& text, const std::string& separator) {
    // An empty separator is tested first because find would report it in any text and force quotes
    // everywhere.
    const bool quote = (!separator.empty() && text.find(separator) != std::string::npos) || text.find_first_of("\"\r\n") != std::string::npos;
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void AddChartHeader(PanelContent& content, const std::string& title, const std::string& description) {
    content.Controls.push_back(TextBlock{Shown(title), 700, HorizontalAlignment::Center, {0, 20, 0, 10}});
    if (!description.empty()) content.Controls.push_back(TextBlock{Shown(description), 400, HorizontalAlignment::Stretch, {0, 10, 0, 10}});
}

void AddRunTitle(PanelContent& content, const std::string& text) {
    content.Controls.push_back(TextBlock{Shown(text), 500, HorizontalAlignment::Center, {0, 10, 0, 10}});
}

void AddTextBox(PanelContent& content, std::string text, std::int32_t width, std::int32_t height) {
    content.Controls.push_back(TextBox{std::move(text), width, height, HorizontalAlignment::Left, {10, 0, 0, 0}});
}

void AddImage(PanelContent& content, std::shared_ptr<const PngImage> image, std::int32_t width, std::int32_t height,
              std::shared_ptr<const PlotModel> plot) {
    content.Controls.push_back(ImageBlock{std::move(image), width, height, HorizontalAlignment::Left, std::move(plot)});
}

PlotModel ChartModel(std::string horizontalTitle) {
    PlotModel model;
    model.HorizontalAxis = LinearAxis{AxisPosition::Bottom, std::move(horizontalTitle)};
    model.VerticalAxis = LinearAxis{AxisPosition::Left, {}};
    return model;
}

void AppendCsvLine(std::string& out, const std::string& first, const std::vector<std::string>& fields, const std::string& separator) {
    out += CsvField(first, separator);
    for (const std::string& field : fields) {
        out += separator;
        out += CsvField(field, separator);
    }
    out += '\n';
}

std::shared_ptr<const PngImage> RenderImage(const PlotModel& model, std::int32_t width) {
    auto png = PlotImage::RenderPng(model, width, HeightOf(width));
    return png ? std::make_shared<const PngImage>(std::move(*png)) : nullptr;
}

DrawnChart DrawChart(PlotModel model, std::int32_t width) {
    DrawnChart chart;
    // What a chart of the largest size shows: the image is drawn from it, and the panel redraws
    // it at its zoom.
    auto kept = std::make_shared<const PlotModel>(PlotImage::Reduced(model, PlotImage::KeptColumns));
    // Releases the full set of points before rendering, as only the reduced copy is needed from
    // here on.
    model = PlotModel();
    chart.Image = RenderImage(*kept, width);
    // The plot is kept only beside an image, so a chart that could not be drawn carries neither
    // and AddChart skips it.
    if (chart.Image) chart.Plot = std::move(kept);
    return chart;
}

void AddChart(PanelContent& content, const DrawnChart& chart, std::int32_t width) {
    if (chart.Image) AddImage(content, chart.Image, width, HeightOf(width), chart.Plot);
}

PanelContent RunImagesContent(const std::string& title, const std::string& description, const std::string& runTitle,
                              std::int32_t width, const std::vector<DrawnChart>& charts) {
    PanelContent content;
    AddChartHeader(content, title, description);
    const auto n = static_cast<std::int32_t>(charts.size());
    // A single chart needs no run title; with no charts the content is just the header.
    if (n == 1) {
        AddChart(content, charts[0], width);
        return content;
    }
    for (std::int32_t k = 1; k <= n; ++k) {
        AddRunTitle(content, RunTitle(runTitle, k, n, title));
        AddChart(content, charts[static_cast<std::size_t>(k - 1)], width);
    }
    return content;
}

void PostContent(const std::shared_ptr<IResultPanel>& panel, const std::shared_ptr<IUiDispatcher>& dispatcher, PanelContent content) {
    if (!panel || !dispatcher) return;
    // The closure shares ownership of the panel and owns the content, so both last until the
    // dispatcher has run it.
    dispatcher->Post([panel, content = std::move(content)] { panel->ReplaceChildren(content); });
}

}  // namespace Simulation::Quendel::Experiments::Presentation::PresentationModule
