/*
 * Reads a lookup table from XML and writes it back. ReadXml gathers the settings in a
 * TableDescriptor and the points in parallel lists, then hands both to the constructor, which also
 * builds the attribute text. Settings missing from the XML keep the descriptor's values, which is
 * what lets WriteXml leave out defaults. The type names and number formats used for writing must
 * stay the ones that reading accepts.
 */
#include "model/data/Table.h"

#include <stdexcept>

#include "model/utils/DataConvert.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Data {

namespace {

bool IsDefaultBounds(const Utils::RectangleD& r) { return r == TableDescriptor::DefaultXYBounds; }

// Once one setting differs, the range is printed too, even if the bounds have their default. It
// shows ends, not sizes: X = 2 with width 8 gives [2, 10]. Points and template play no part.
std::optional<std::string> AttributeText(const TableDescriptor& d) {
    if (IsDefaultBounds(d.Bounds) && d.Type == TableType::Linear && d.Card == TableDescriptor::DefaultCard &&
        d.Epsilon == TableDescriptor::DefaultEpsilon)
        return std::nullopt;
    auto n = [](double v) { return NumberText::ToShortest(v); };
    const Utils::RectangleD& b = d.Bounds;
    std::string s =
        "[graph (range=[" + n(b.X) + ", " + n(b.X + b.Width) + "]x[" + n(b.Y) + ", " + n(b.Y + b.Height) + "]";
    if (d.Type != TableType::Linear) s += ", type=" + TableTypeConverter::ToLowerString(d.Type);
    if (d.Card != TableDescriptor::DefaultCard) s += ", card=" + NumberText::ToString(d.Card);
    if (d.Epsilon != TableDescriptor::DefaultEpsilon) s += ", epsilon=" + n(d.Epsilon);
    return s + ")]";
}

// Starts from the default bounds, so a missing p or dp leaves that half at its default. Only the
// first of each counts.
void ReadBounds(Xml::XmlReader& reader, Utils::RectangleD& bounds) {
    bounds = TableDescriptor::DefaultXYBounds;
    bool origin = false, size = false;
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (!origin && r.IsAtElement("p")) {
            origin = true;
            Utils::PointD p = Utils::DataConvert::ToPointD(r.ReadElementText());
            bounds.X = p.X;
            bounds.Y = p.Y;
        } else if (!size && r.IsAtElement("dp")) {
            size = true;
            Utils::SizeD s = Utils::DataConvert::ToSizeD(r.ReadElementText());
            bounds.Width = s.Width;
            bounds.Height = s.Height;
        }
    });
}

// Parallel lists: the same index in all three describes one point.
struct Points {
    std::vector<double> x, y;
    std::vector<std::int32_t> ids;
};

void ReadData(Xml::XmlReader& reader, TableDescriptor& d, Points& points) {
    // An absent attribute leaves the descriptor's value untouched.
    if (auto card = reader.GetAttribute("card")) d.Card = NumberText::ToInt32(*card);
    if (auto epsilon = reader.GetAttribute("epsilon")) d.Epsilon = NumberText::ToXmlDouble(*epsilon);
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (!r.IsAtElement("p")) return;
        std::optional<std::string> id = r.GetAttribute("id");
        if (!id) throw std::invalid_argument("A point of the table has no id.");
        // Id and coordinates are both parsed before the first push, so a bad point cannot leave
        // the lists with different lengths.
        std::int32_t value = NumberText::ToInt32(*id);
        Utils::PointD p = Utils::DataConvert::ToPointD(r.ReadElementText());
        points.x.push_back(p.X);
        points.y.push_back(p.Y);
        points.ids.push_back(value);
    });
}

}  // namespace

// The spelling stored in the XML, which FromString reads back. The throw is reached only by a
// value outside the enum.
std::string TableTypeConverter::ToString(TableType type) {
    switch (type) {
        case TableType::Linear: return "Linear";
        case TableType::Piecewise: return "Piecewise";
    }
    throw InvalidOperationException("");
}

// Serves the attribute text only; FromString rejects this lower-case spelling.
std::string TableTypeConverter::ToLowerString(TableType type) {
    switch (type) {
        case TableType::Linear: return "linear";
        case TableType::Piecewise: return "piecewise";
    }
    throw InvalidOperationException("");
}

// The match is exact and case-sensitive, so "linear" throws, as does an empty text.
TableType TableTypeConverter::FromString(std::string_view text) {
    if (text == "Linear") return TableType::Linear;
    if (text == "Piecewise") return TableType::Piecewise;
    throw InvalidOperationException("Invalid table type: " + std::string(text));
}

// The three lists must have equal length: this is not checked here, and WriteXml indexes all of
// them by the size of x_.
Table::Table(const TableDescriptor& d, std::vector<double> x, std::vector<double> y, std::vector<std::int32_t> ids)
    : x_(std::move(x)),
      y_(std::move(y)),
      ids_(std::move(ids)),
      template_(d.Template),
      attributeText_(AttributeText(d)),
      epsilon_(d.Epsilon),
      type_(d.Type),
      card_(d.Card),
      bounds_(d.Bounds) {}

std::shared_ptr<const Table> Table::ReadXml(Xml::XmlReader& reader, std::string_view elementName) {
    // An element that has content but none of the known children passes this test and yields a
    // table with default settings, not a null pointer.
    if (!reader.IsStartElement(elementName) || reader.IsEmptyElement()) return nullptr;
    TableDescriptor d;
    Points points;
    bool bounds = false, type = false, templ = false, data = false;
    // The children may come in any order; the flags make the first of each kind count and later
    // ones be ignored.
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (!bounds && r.IsAtElement("bounds")) {
            bounds = true;
            ReadBounds(r, d.Bounds);
        } else if (!type && r.IsAtElement("type")) {
            type = true;
            d.Type = TableTypeConverter::FromString(r.ReadElementText());
        } else if (!templ && r.IsAtElement("template")) {
            templ = true;
            std::optional<std::string> format = r.GetAttribute("format");
            d.Template = Environments::Template{std::move(format), r.ReadElementText()};
        } else if (!data && r.IsAtElement("data")) {
            data = true;
            ReadData(r, d, points);
        }
    });
    // The constructor is protected, so std::make_shared could not call it; this member function
    // can.
    return std::shared_ptr<const Table>(new Table(d, std::move(points.x), std::move(points.y), std::move(points.ids)));
}

void Table::WriteXml(Xml::XmlWriter& writer, std::string_view elementName) const {
    const bool writeBounds = !IsDefaultBounds(bounds_);
    const bool writeType = type_ != TableType::Linear;
    // Card and epsilon are attributes of the data element, so a non-default value of either
    // requires the element even without points.
    const bool writeData =
        !(card_ == TableDescriptor::DefaultCard && epsilon_ == TableDescriptor::DefaultEpsilon && x_.empty());
    if (!writeBounds && !writeType && !template_ && !writeData) return;

    writer.WriteStartElement(elementName);
    if (writeBounds) {
        writer.WriteStartElement("bounds");
        writer.WriteElementString("p", Utils::DataConvert::ToString(Utils::PointD{bounds_.X, bounds_.Y}));
        writer.WriteElementString("dp", Utils::DataConvert::ToString(Utils::SizeD{bounds_.Width, bounds_.Height}));
        writer.WriteEndElement();
    }
    if (writeType) writer.WriteElementString("type", TableTypeConverter::ToString(type_));
    if (template_) {
        writer.WriteStartElement("template");
        if (template_->Format) writer.WriteAttributeString("format", *template_->Format);
        // A missing and an empty text both write just the element, which still records that the
        // table has a template.
        if (template_->Text && !template_->Text->empty()) writer.WriteString(*template_->Text);
        writer.WriteEndElement();
    }
    if (writeData) {
        writer.WriteStartElement("data");
        if (card_ != TableDescriptor::DefaultCard) writer.WriteAttributeString("card", NumberText::ToString(card_));
        // Uses the XML number form that ReadData parses, not the shortest form of the attribute
        // text.
        if (epsilon_ != TableDescriptor::DefaultEpsilon)
            writer.WriteAttributeString("epsilon", NumberText::ToXml(epsilon_));
        for (std::size_t i = 0; i < x_.size(); ++i) {
            writer.WriteStartElement("p");
            writer.WriteAttributeString("id", NumberText::ToString(ids_[i]));
            writer.WriteString(Utils::DataConvert::ToString(Utils::PointD{x_[i], y_[i]}));
            writer.WriteEndElement();
        }
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

}  // namespace Tarnwell::Data
