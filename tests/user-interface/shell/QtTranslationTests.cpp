// Qt's own texts (file dialogs, standard buttons) follow the culture through Qt's catalogue,
// and the program starts without it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "user-interface/Overlays.h"
#include "user-interface/shell/Startup.h"

namespace Tarnwell::UI::Projects {
namespace {

// The texts a user meets first in Qt's own windows: the file dialog's labels and a Cancel button.
struct QtTexts {
    QStringList labels;
    QString cancel;
    QString folder;  // a folder's type in the file dialog's list
};

QtTexts Read() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QtTexts out;
    for (QLabel* label : dialog.findChildren<QLabel*>()) out.labels << label->text();
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    // Platform themes differ in the mnemonic only.
    out.cancel = box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
    out.folder = QFileIconProvider().type(QFileInfo(QDir::tempPath()));
    return out;
}

class QtTranslationTest : public ::testing::Test {
protected:
    void TearDown() override {
        qDeleteAll(qApp->findChildren<QTranslator*>());
        SetUiCulture(UiCulture::English);
    }
    // Our own text, beside Qt's.
    static QString OwnCancel() {
        Utils::TextPromptControl prompt(QStringLiteral("?"));
        return prompt.CancelButton()->text();
    }
};

TEST_F(QtTranslationTest, QtsOwnTextsAreRussianWhenItsCatalogueIsThere) {
    ASSERT_TRUE(QFile::exists(QDir(Startup::QtTranslationsPath()).filePath(QStringLiteral("qtbase_ru.qm"))))
        << "Qt's catalogue is missing: scripts/setup installs qt6-translations-l10n";
    const QtTexts english = Read();
    EXPECT_TRUE(english.labels.contains(QStringLiteral("Look in:")));
    EXPECT_EQ(english.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(english.folder, QStringLiteral("Folder"));

    ASSERT_EQ(Startup::InstallTranslations(*qApp, QLocale(QLocale::Russian)), UiCulture::Russian);
    const QtTexts russian = Read();
    EXPECT_TRUE(russian.labels.contains(QString::fromUtf8("Перейти к:"))) << russian.labels.join(u'|').toStdString();
    EXPECT_TRUE(russian.labels.contains(QString::fromUtf8("Типы файлов:")));
    EXPECT_EQ(russian.cancel, QString::fromUtf8("Отмена"));
    EXPECT_EQ(russian.folder, QString::fromUtf8("Папка"));
    // Where Qt and we both know a text, ours holds.
    EXPECT_EQ(OwnCancel(), QString::fromUtf8("Отмена"));
}

TEST_F(QtTranslationTest, WithoutQtsCatalogueOurTextsAreRussianAndQtsEnglish) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ASSERT_EQ(Startup::InstallTranslations(*qApp, QLocale(QLocale::Russian), empty.path()), UiCulture::Russian);
    const QtTexts texts = Read();
    EXPECT_TRUE(texts.labels.contains(QStringLiteral("Look in:")));
    EXPECT_EQ(texts.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(OwnCancel(), QString::fromUtf8("Отмена"));
}

TEST_F(QtTranslationTest, EnglishLoadsNoCatalogue) {
    EXPECT_EQ(Startup::InstallTranslations(*qApp, QLocale(QLocale::German)), UiCulture::English);
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
    EXPECT_TRUE(Read().labels.contains(QStringLiteral("Look in:")));
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
