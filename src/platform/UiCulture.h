#pragma once

namespace Tarnwell {

// The language of the texts shown to the user. The shell sets it once at start-up, before the
// first text is read; layers below the user interface read it.
enum class UiCulture { English, Russian };

void SetUiCulture(UiCulture culture);
UiCulture GetUiCulture();

}  // namespace Tarnwell
