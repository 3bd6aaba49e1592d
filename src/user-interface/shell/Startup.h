#pragma once
#include <QLocale>

#include "model/utils/UiCulture.h"

class QApplication;

namespace Tarnwell::UI::Projects::Startup {

// The fixed look (Fusion, a light palette whatever the desktop's theme, Inter at 12.5 px) and
// the C library's numbers back to the invariant form, which QApplication changed to the user's.
void ConfigureApplication(QApplication& app);

// The language of the texts for a locale: Russian for Russian, English otherwise.
UiCulture CultureOf(const QLocale& locale);

// Installs the translations of the culture (every "*_ru.qm" under ":/i18n/" and Qt's own "qtbase"
// catalogue from qtTranslations for Russian, none for English) and tells the layers below; before
// the first window. Gives the culture. Without Qt's catalogue, Qt's own texts stay English.
UiCulture InstallTranslations(QApplication& app, const QLocale& locale);
UiCulture InstallTranslations(QApplication& app, const QLocale& locale, const QString& qtTranslations);

// Where Qt's own catalogues lie on this system.
QString QtTranslationsPath();

}  // namespace Tarnwell::UI::Projects::Startup

namespace Tarnwell::Designer::Nodes::NodeRegistry {

// Registers the node kinds that project files name, once per process.
void Register();

}  // namespace Tarnwell::Designer::Nodes::NodeRegistry
