/*
 * Drives the help commands of a project form: opening the manual, writing feedback and showing the
 * about text. The HelpTest fixture gives the form a temporary program folder and a launcher that
 * only records addresses, so a test triggers a menu item or calls the help object and then looks
 * at the recorded URLs or at the overlay. A successful launch leaves the overlay closed, while a
 * failure is reported in it. The about text is also checked on its own, without a form.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "model/variables/solutions/Solution.h"
#include "user-interface/Overlays.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectHelp.h"
#include "user-interface/shell/ProjectMenu.h"

namespace Tarnwell::UI::Projects {
namespace {

// Answers both questions with no path, so no file dialog can open and wait for a user during a
// test.
struct NoDialogs final : IFileDialogs {
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};

// Records what the desktop was asked to open; launches nothing.
struct FakeLauncher final : IDesktopLauncher {
    // Kept apart from the launcher because the form's help takes ownership of that object; the
    // test reads and changes the state through its own copy of the reference's target. Setting
    // accept to false plays a desktop that refuses to open anything.
    struct State {
        std::vector<QUrl> opened;
        bool accept = true;
    };
    explicit FakeLauncher(State& s) : state(s) {}
    bool OpenUrl(const QUrl& url) override {
        state.opened.push_back(url);
        return state.accept;
    }
    State& state;
};

class HelpTest : public ::testing::Test {
protected:
    HelpTest() {
        form = std::make_unique<ProjectForm>(
            [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
                return Solutions::BasicSolution::Make(p);
            },
            std::make_unique<NoDialogs>());
        form->Help().SetLauncher(std::make_unique<FakeLauncher>(desktop));
        // The help path runs through bin and back up with "..", which POSIX systems resolve only
        // if bin really exists.
        QDir(dir.path()).mkdir(QStringLiteral("bin"));
        // The program's folder, as the program gives it, with its trailing separator.
        bin = dir.path() + QStringLiteral("/bin/");
        form->Help().SetBaseDirectory(bin);
    }
    // A failed ASSERT here ends only this helper, not the test that called it. The file is closed,
    // and so written out, when f leaves scope.
    void Place(const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    // Gives an empty string when the overlay is closed or has no child; otherwise the label texts,
    // joined by line breaks.
    QString OverlayText() {
        if (!form->Overlay().IsOpen() || !form->Overlay().Child()) return {};
        QStringList texts;
        for (auto* label : form->Overlay().Child()->findChildren<QLabel*>()) texts << label->text();
        return texts.join(u'\n');
    }
    // Help is the fifth entry of the menu bar. The index i counts the menu's actions as Qt lists
    // them, separators included.
    QAction* HelpItem(int i) {
        QMenu* help = form->Menu().MenuControl()->actions().at(4)->menu();
        return help->actions().at(i);
    }

    // The form is declared last and so destroyed first, while the desktop state its launcher
    // refers to, and the folder, still exist.
    QTemporaryDir dir;
    QString bin;
    FakeLauncher::State desktop;
    std::unique_ptr<ProjectForm> form;
};

TEST_F(HelpTest, TheManualLiesInTheParentOfTheProgramsFolder) {
    Place(QStringLiteral("Tarnwell.pdf"));
    // HelpPath joins its parts without tidying them, whereas the URL handed to the desktop below
    // has "bin/.." already resolved.
    EXPECT_EQ(form->Help().HelpPath(QStringLiteral("Tarnwell.pdf")), dir.path() + "/bin/../Tarnwell.pdf");
    // The menu's PDF Documentation item.
    HelpItem(0)->trigger();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("Tarnwell.pdf"))));
    EXPECT_FALSE(form->Overlay().IsOpen());
}

TEST_F(HelpTest, AMissingManualOrARefusingDesktopIsShown) {
    // No manual has been placed yet, so the desktop is not even asked, and the message names the
    // untidied path.
    form->Help().ShowHelp(QStringLiteral("Tarnwell.pdf"));
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(OverlayText(), "The help file was not found: " + dir.path() + "/bin/../Tarnwell.pdf");
    EXPECT_EQ(form->Isolation().Isolator(), &form->Overlay());

    Place(QStringLiteral("Tarnwell.pdf"));
    desktop.accept = false;
    // Now the file exists and the desktop is asked once, but refuses. The new message takes the
    // place of the first, which was never closed.
    form->Help().ShowHelp(QStringLiteral("Tarnwell.pdf"));
    EXPECT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(OverlayText(), "The file or link could not be opened: " + dir.path() + "/bin/../Tarnwell.pdf");
    auto* message = dynamic_cast<Utils::MessageControl*>(form->Overlay().Child());
    ASSERT_NE(message, nullptr);
    QTest::mouseClick(message->OKButton(), Qt::LeftButton);
    EXPECT_FALSE(form->Overlay().IsOpen());

    // accept is still false, so a refused mail link is reported in the same way as a refused file.
    form->Help().SendFeedback();
    EXPECT_EQ(OverlayText(), "The file or link could not be opened: " + ProjectHelp::FeedbackLink());
}

TEST_F(HelpTest, ARussianInterfaceOpensTheRussianManual) {
    // Both manuals are present, so choosing the wrong one would show up as a wrong URL and not as
    // a missing file.
    Place(QStringLiteral("Tarnwell.pdf"));
    Place(QStringLiteral("Tarnwell_ru.pdf"));
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/shell_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    EXPECT_EQ(ProjectHelp::DocFileName(), "Tarnwell_ru.pdf");
    HelpItem(0)->trigger();
    // The file name is looked up at each call: with the translator gone, the last line gets the
    // English name again.
    QCoreApplication::removeTranslator(&russian);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("Tarnwell_ru.pdf"))));
    EXPECT_EQ(ProjectHelp::DocFileName(), "Tarnwell.pdf");
}

TEST_F(HelpTest, FeedbackWritesToTheSupportAddressNamingTheVersion) {
    const QString link = ProjectHelp::FeedbackLink();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mailto:feedback@example\\.org\\?subject=Tarnwell v\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(link)
                    .hasMatch())
        << link.toStdString();
    HelpItem(2)->trigger();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].scheme(), "mailto");
    // In a mailto URL the recipient is the path. query() returns the space in the subject decoded,
    // so it compares with plain text.
    EXPECT_EQ(desktop.opened[0].path(), "feedback@example.org");
    EXPECT_EQ(desktop.opened[0].query(), "subject=Tarnwell v" + ProjectHelp::Version());
    EXPECT_FALSE(form->Overlay().IsOpen());
}

TEST(Help, TheAboutTextNamesEveryShippedLibraryWithItsLicence) {
    const QString text = ProjectHelp::GetAboutText();
    EXPECT_TRUE(text.startsWith("\n\n====== Legal Notices =====\n\nTarnwell")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("Copyright (C) 2026 the Tarnwell developers."));
    struct Case {
        const char* library;
        const char* licence;
    } cases[] = {
        {"Qt 6", "GNU LESSER GENERAL PUBLIC LICENSE"},
        {"Qt 6", "GNU GENERAL PUBLIC LICENSE"},
        {"zlib", "This software is provided 'as-is'"},
        {"libxml2", "Permission is hereby granted, free of charge"},
        {"ICU (International Components for Unicode)", "Copyright (C) 1991-2022 Unicode, Inc."},
        {"{fmt}", "Optional exception to the license"},
        {"Inter (font)", "SIL Open Font License, Version 1.1"},
        {"GCC runtime libraries", "GCC RUNTIME LIBRARY EXCEPTION"},
    };
    // The licence is searched for from the library's heading onwards, so an earlier mention does
    // not count; a missing one gives -1, which is not greater than at. Both Qt 6 rows find the
    // same heading and require two licences after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        // Each library's notice sits under a line of underscores.
        const qsizetype at = text.indexOf(QStringLiteral("________\n\n") + QString::fromUtf8(c.library));
        ASSERT_GE(at, 0);
        EXPECT_GT(text.indexOf(QString::fromUtf8(c.licence), at), at);
    }
}

TEST_F(HelpTest, AboutReplacesAnOpenOverlayAndOKClosesIt) {
    int finished = 0;
    // The second function runs when this popup ends. Being replaced by the about box counts as an
    // end, so finished becomes 1 there and must not rise again when the about box closes.
    form->PopupWithFinalization(
        [](Utils::OverlayPopup& p) { p.SetChild(new Utils::MessageControl(QStringLiteral("first"))); },
        [&] { ++finished; });
    HelpItem(4)->trigger();  // the menu is isolated; the item still reaches the help
    auto* about = dynamic_cast<Utils::LargeMessageControl*>(form->Overlay().Child());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(OverlayText().contains("the Tarnwell developers"));
    EXPECT_EQ(form->Isolation().Isolator(), &form->Overlay());
    QTest::mouseClick(about->OKButton(), Qt::LeftButton);
    EXPECT_FALSE(form->Overlay().IsOpen());
    // Closing the overlay also lifts the isolation, so the rest of the form can be used again.
    EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
