#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/environments/LegacyTable.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Environments {

// The legacy <templates> table: formats (possibly absent) and texts.
class TemplateTable : public LegacyTable<TemplateTable, std::optional<std::string>, std::string> {
public:
    const std::vector<std::optional<std::string>>& Formats() const { return First(); }
    const std::vector<std::string>& Texts() const { return Second(); }

    // As FontTable::ReadXml over <templates> and <template> ("Invalid template id: ").
    bool ReadXml(Xml::XmlReader& reader);
};

}  // namespace Tarnwell::Environments
