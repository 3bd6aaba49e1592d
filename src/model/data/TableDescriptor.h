#pragma once
#include <cstdint>
#include <optional>

#include "model/data/TableType.h"
#include "model/environments/Template.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Data {

// The settings of a lookup table gathered while it is read.
struct TableDescriptor {
    // The range of the graph unless the file says otherwise.
    static constexpr Utils::RectangleD DefaultXYBounds{0, 0, 100, 100};
    static constexpr double DefaultEpsilon = 0.001;
    static constexpr std::int32_t DefaultCard = 11;

    std::optional<Environments::Template> Template;
    double Epsilon = DefaultEpsilon;
    TableType Type = TableType::Linear;
    std::int32_t Card = DefaultCard;
    Utils::RectangleD Bounds = DefaultXYBounds;
};

}  // namespace Tarnwell::Data
