#pragma once
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Controls {

using PerClass::CrossCast;

}  // namespace Tarnwell::Diagrams::Controls
