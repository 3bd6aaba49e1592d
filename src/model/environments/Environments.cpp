/*
 * Reads the legacy fonts, images and templates tables from XML, and reads and writes a single font
 * element. Each table's ReadXml empties the table, then hands ReadEntries a callback that turns
 * one child element into a pair for the two parallel lists. Clearing comes first, so a read-only
 * view throws before the reader is looked at, and a false return leaves the table empty. When an
 * entry throws, those read before it stay.
 */
#include <string>

#include "model/environments/FontConvert.h"
#include "model/environments/FontTable.h"
#include "model/environments/ImageTable.h"
#include "model/environments/TemplateTable.h"
#include "platform/Base64.h"
#include "platform/Checked.h"
#include "platform/NumberText.h"
#include "platform/XmlException.h"

namespace Tarnwell::Environments {

namespace {

[[noreturn]] void Fail(const Xml::XmlReader& r, const std::string& message) {
    throw Xml::XmlException(message, r.LineNumber(), r.LinePosition());
}

// Walks the <element> children of a table element, checking that their ids run 1, 2, 3 …;
// read(reader, id) reads one child. False when the reader is not at the table element.
template <class Read>
bool ReadEntries(Xml::XmlReader& reader, const char* table, const char* element, const char* invalidId, Read read) {
    if (!reader.IsStartElement(table)) return false;
    std::int32_t count = 0;
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (!r.IsAtElement(element)) return;
        std::optional<std::string> id = r.GetAttribute("id");
        // The count covers matching children only, so other elements between them leave the
        // numbering alone. After two entries the id must be "3"; "03" or a missing id fails.
        std::string expected = NumberText::ToString(count + 1);
        if (id != expected) Fail(r, invalidId + id.value_or(""));
        read(r, expected);
        ++count;
    });
    return true;
}

}  // namespace

void FontConvert::WriteXml(const Font& font, Xml::XmlWriter& writer) {
    writer.WriteStartElement("font");
    writer.WriteElementString("name", font.Name);
    writer.WriteElementString("size", NumberText::ToXml(font.Size));
    writer.WriteEndElement();
}

Font FontConvert::ReadXml(Xml::XmlReader& reader) {
    if (!reader.IsStartElement("font")) Fail(reader, "Expected the font element");
    Font font;
    bool name = false, size = false;
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (!name && r.IsAtElement("name")) {
            name = true;
            font.Name = r.ReadElementText();
        } else if (!size && r.IsAtElement("size")) {
            size = true;
            font.Size = Checked::NarrowToFloat(NumberText::ToXmlDouble(r.ReadElementText()));
        }
    });
    return font;
}

std::shared_ptr<const FontTable> FontTable::Empty() {
    // Built once, on the first call. The writable table is gone when the statement ends, so
    // nothing can append to the lists that the view keeps alive.
    static const std::shared_ptr<const FontTable> empty = std::make_shared<FontTable>()->ReadOnly();
    return empty;
}

bool FontTable::ReadXml(Xml::XmlReader& reader) {
    Clear();
    return ReadEntries(reader, "fonts", "font", "Invalid font id: ", [this](Xml::XmlReader& r, const std::string&) {
        Font font = FontConvert::ReadXml(r);
        // The name is copied before the font is moved from; within one call it could be read after
        // the move.
        std::string name = font.Name;
        Append(std::move(font), std::move(name));
    });
}

std::shared_ptr<const ImageTable> ImageTable::Empty() {
    static const std::shared_ptr<const ImageTable> empty = std::make_shared<ImageTable>()->ReadOnly();
    return empty;
}

bool ImageTable::ReadXml(Xml::XmlReader& reader) {
    Clear();
    return ReadEntries(reader, "images", "image", "Invalid image id: ",
                       [this](Xml::XmlReader& r, const std::string& id) {
                           std::string name = r.GetAttribute("name").value_or("Image " + id);
                           std::optional<Image> image;
                           // An empty element still appends an entry, without an image, which
                           // keeps id k at index k - 1.
                           if (!r.IsEmptyElement()) image = Image{Base64::Decode(r.ReadElementText())};
                           Append(std::move(image), std::move(name));
                       });
}

bool TemplateTable::ReadXml(Xml::XmlReader& reader) {
    Clear();
    return ReadEntries(reader, "templates", "template", "Invalid template id: ",
                       [this](Xml::XmlReader& r, const std::string&) {
                           // Read in a statement of its own: arguments are evaluated in no fixed
                           // order, and ReadElementText moves the reader on.
                           std::optional<std::string> format = r.GetAttribute("format");
                           Append(std::move(format), r.ReadElementText());
                       });
}

}  // namespace Tarnwell::Environments
