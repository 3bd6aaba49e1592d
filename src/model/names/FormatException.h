#pragma once
#include "platform/FormatException.h"

namespace Tarnwell::Names {

// The names library raises the project-wide format error.
using FormatException = Tarnwell::FormatException;

}  // namespace Tarnwell::Names
