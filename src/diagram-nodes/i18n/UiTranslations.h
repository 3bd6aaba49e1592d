#pragma once
#include <QString>

class QCoreApplication;

namespace Tarnwell::I18n {

// Installs one translator for every table embedded under ":/i18n/" whose name ends in
// "_<culture>.qm" (culture "ru" picks "diagram-nodes_ru.qm"), so every library that embeds its
// tables there is translated. Returns how many were installed. The translators live as children
// of the application. QtCore only.
int InstallTranslators(QCoreApplication& application, const QString& culture);
// Removes the translators that InstallTranslators installed.
void RemoveTranslators(QCoreApplication& application);

}  // namespace Tarnwell::I18n
