#pragma once
#include <memory>

#include "model/environments/FontTable.h"
#include "model/environments/ImageTable.h"
#include "model/environments/TemplateTable.h"

namespace Tarnwell::Environments {

// Read-only views of the legacy tables of an older project file.
struct Environment {
    std::shared_ptr<const ImageTable> Images = ImageTable::Empty();
    std::shared_ptr<const FontTable> Fonts = FontTable::Empty();
    std::shared_ptr<const TemplateTable> Templates = std::make_shared<TemplateTable>()->ReadOnly();
};

}  // namespace Tarnwell::Environments
