#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model/environments/Font.h"
#include "model/environments/LegacyTable.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Environments {

// The legacy <fonts> table: entry k (from 1) is the k-th font read, with its name.
class FontTable : public LegacyTable<FontTable, Font, std::string> {
public:
    // The shared empty read-only table.
    static std::shared_ptr<const FontTable> Empty();

    const std::vector<Font>& Fonts() const { return First(); }
    const std::vector<std::string>& Names() const { return Second(); }

    // Clears the table, then reads a <fonts> element: false when the reader is not at one.
    // Every <font> child needs the id 1, 2, 3 … in document order, spelt exactly so; anything
    // else is the XmlException "Invalid font id: " and the attribute's text.
    bool ReadXml(Xml::XmlReader& reader);
};

}  // namespace Tarnwell::Environments
