#pragma once
// The culture lives in the platform layer, so that the simulation layers can read it too.
#include "platform/UiCulture.h"
