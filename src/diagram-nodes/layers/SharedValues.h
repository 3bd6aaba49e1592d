#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "model/environments/Font.h"
#include "model/environments/Image.h"

// The values that layer properties hold by reference. A layer tests a colour, a style, a font
// or an image for its default by identity, so a value read from a file is a new object even when
// it equals the default, and is written back.
namespace Tarnwell::Layers {

using Color = Diagrams::Primitives::Color;
using DashStyle = Diagrams::Primitives::DashStyle;
using HatchStyle = Diagrams::Primitives::HatchStyle;
using Font = Environments::Font;
using Image = Environments::Image;

using ColorRef = std::shared_ptr<const Color>;
using DashStyleRef = std::shared_ptr<const DashStyle>;
using HatchStyleRef = std::shared_ptr<const HatchStyle>;
using FontRef = std::shared_ptr<const Font>;
// Null for "no image".
using ImageRef = std::shared_ptr<const Image>;

// A reference to one of the program's single shared values (the colour and style modules'):
// it owns nothing and keeps the value's identity.
template <class T>
std::shared_ptr<const T> Shared(const T& single) {
    return std::shared_ptr<const T>(std::shared_ptr<const void>(), &single);
}

// A new object holding the value: what readers make.
template <class T>
std::shared_ptr<const T> Own(T value) {
    return std::make_shared<const T>(std::move(value));
}

// The same object, or both none.
template <class T>
bool SameObject(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    return a.get() == b.get();
}

}  // namespace Tarnwell::Layers
