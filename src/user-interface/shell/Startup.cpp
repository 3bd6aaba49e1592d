#include "user-interface/shell/Startup.h"

#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "diagram-nodes/model/ModelKinds.h"

#include <QApplication>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <clocale>
#include <mutex>

namespace Tarnwell::UI::Projects::Startup {

void ConfigureApplication(QApplication& app) {
    // A Russian locale would make the C library write "0,25".
    std::setlocale(LC_NUMERIC, "C");
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    // Fusion's own palette is light; the desktop's colour scheme is not followed.
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("Inter"));
    // Falls back silently where Inter is missing.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(12.5 * 72.0 / 96.0);
    app.setFont(font);
}

UiCulture CultureOf(const QLocale& locale) {
    return locale.language() == QLocale::Russian ? UiCulture::Russian : UiCulture::English;
}

QString QtTranslationsPath() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

UiCulture InstallTranslations(QApplication& app, const QLocale& locale) {
    return InstallTranslations(app, locale, QtTranslationsPath());
}

UiCulture InstallTranslations(QApplication& app, const QLocale& locale, const QString& qtTranslations) {
    UiCulture culture = CultureOf(locale);
    if (culture == UiCulture::Russian) {
        // Qt's own texts (file dialogs, standard buttons, text box menus) first: translators
        // installed later are asked first, so ours win where both know a text.
        auto* qt = new QTranslator(&app);
        if (qt->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslations))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        QDirIterator it(QStringLiteral(":/i18n"), {QStringLiteral("*_ru.qm")}, QDir::Files);
        while (it.hasNext()) {
            auto* translator = new QTranslator(&app);
            if (translator->load(it.next())) QCoreApplication::installTranslator(translator);
            else delete translator;
        }
    }
    SetUiCulture(culture);
    return culture;
}

}  // namespace Tarnwell::UI::Projects::Startup

namespace Tarnwell::Designer::Nodes::NodeRegistry {

void Register() {
    static std::once_flag once;
    std::call_once(once, [] {
        ::Tarnwell::Diagrams::Models::RegisterModelKinds();
        ::Tarnwell::Diagrams::Charts::View::RegisterChartArea();
    });
}

}  // namespace Tarnwell::Designer::Nodes::NodeRegistry
