#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/environments/Image.h"
#include "model/environments/LegacyTable.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Environments {

// The legacy <images> table: images decoded from Base64 (an empty element has none), and names.
class ImageTable : public LegacyTable<ImageTable, std::optional<Image>, std::string> {
public:
    static std::shared_ptr<const ImageTable> Empty();

    const std::vector<std::optional<Image>>& Images() const { return First(); }
    const std::vector<std::string>& Names() const { return Second(); }

    // As FontTable::ReadXml over <images> and <image> ("Invalid image id: "); a missing name is
    // "Image " and the id; bad Base64 is a FormatException.
    bool ReadXml(Xml::XmlReader& reader);
};

}  // namespace Tarnwell::Environments
