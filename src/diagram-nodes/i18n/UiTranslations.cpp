/*
 * Loads the embedded translation tables of one culture into the application and takes them out
 * again. The two functions share no list; removal finds the translators by the object name that
 * installing gave them.
 */
#include "diagram-nodes/i18n/UiTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace Tarnwell::I18n {

namespace {
const char* const Marker = "tarnwell-i18n";
}

int InstallTranslators(QCoreApplication& application, const QString& culture) {
    const QDir dir(QStringLiteral(":/i18n"));
    // Sorting by name fixes the installation order. Qt asks the last installed translator first,
    // so the later name wins where two tables translate the same text.
    const QStringList files = dir.entryList({QStringLiteral("*_") + culture + QStringLiteral(".qm")}, QDir::Files,
                                            QDir::Name);
    int installed = 0;
    for (const QString& file : files) {
        auto* translator = new QTranslator(&application);
        translator->setObjectName(QString::fromLatin1(Marker));
        if (translator->load(dir.filePath(file)) && QCoreApplication::installTranslator(translator)) {
            ++installed;
        } else {
            delete translator;
        }
    }
    return installed;
}

void RemoveTranslators(QCoreApplication& application) {
    // Searches direct children with the marker name only, so translators installed by other code
    // stay in place.
    for (QTranslator* t : application.findChildren<QTranslator*>(QString::fromLatin1(Marker), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

}  // namespace Tarnwell::I18n
