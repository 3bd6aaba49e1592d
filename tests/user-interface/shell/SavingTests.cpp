// Saving reaches the file the user meant: through a symbolic link to its target, under every name
// the folder takes, in folders whose names are not UTF-8, and never parts a hard-linked file from
// its other names without asking.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagram-nodes/i18n/UiTranslations.h"
#include "shell/ShellFixture.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/Startup.h"

namespace Tarnwell::UI::Projects {
namespace {

using ShellTesting::ShellTest;
namespace Archive = ProjectArchive;

class SavingTest : public ShellTest {
protected:
    SavingTest() {
        Designer::Nodes::NodeRegistry::Register();
        form->File().OpenMany({});
    }
    std::string Local(const char* name) const { return dir.path().toStdString() + "/" + name; }
    // The model, as a file saved now would hold it.
    std::string Xml() { return form->Project().SaveXml(); }
    static std::string Read(const std::string& path) { return Archive::Read(path); }
    static bool IsLink(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
};

// Save As onto a link writes the file it points to; the link stays, and the project opened
// through it shows what was saved.
TEST_F(SavingTest, SaveOverASymbolicLinkWritesItsTarget) {
    ASSERT_EQ(::mkdir(Local("real").c_str(), 0700), 0);
    const std::string target = Local("real/model.quendel"), link = Local("link.quendel");
    Archive::Write(target, "<project/>");
    ASSERT_EQ(::symlink("real/model.quendel", link.c_str()), 0);
    Modify();
    const std::string saved = Xml();
    dialogs->save = QString::fromStdString(link);
    bool done = false;
    form->File().Save([&](bool ok) { done = ok; });
    ASSERT_TRUE(done) << OverlayText().toStdString();
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Read(target), saved);
    EXPECT_FALSE(form->ActionLog().Modified());

    form->File().OpenMany({});
    ASSERT_TRUE(form->File().OpenPath(QString::fromStdString(link))) << OverlayText().toStdString();
    EXPECT_EQ(Xml(), saved);
}

// A save replaces the file as one step, which a hard link cannot follow: the user is asked
// first. No leaves every name with the old content and the model unsaved; Yes saves, and the
// other name keeps the old content as it was told.
TEST_F(SavingTest, SaveOverAHardLinkedFileAsksBeforePartingTheLinks) {
    const std::string file = Local("model.quendel"), other = Local("other.quendel");
    Archive::Write(file, "<project/>");
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    Modify();
    dialogs->save = QString::fromStdString(file);
    struct Answer {
        bool yes;
        bool saved;
    };
    for (const Answer a : {Answer{false, false}, Answer{true, true}}) {
        SCOPED_TRACE(a.yes);
        std::optional<bool> done;
        form->File().Save([&](bool ok) { done = ok; });
        auto* question = OverlayAs<Utils::YesNoControl>();
        ASSERT_NE(question, nullptr);
        EXPECT_FALSE(done.has_value());
        EXPECT_EQ(OverlayText().toStdString(),
                  "The file \"" + file + "\" has other names (hard links). Saving makes it a new file, and those names keep "
                  "the old content. Save anyway?");
        QTest::mouseClick(a.yes ? question->YesButton() : question->NoButton(), Qt::LeftButton);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(*done, a.saved);
        EXPECT_EQ(OverlayText(), QString());
        EXPECT_EQ(Read(file), a.saved ? Xml() : "<project/>");
        EXPECT_EQ(Read(other), "<project/>");
        EXPECT_EQ(form->ActionLog().Modified(), !a.saved);
    }
    // Parted now, the file is saved without a question.
    Modify();
    form->File().Save();
    EXPECT_EQ(OverlayText(), QString());
    EXPECT_EQ(Read(file), Xml());

    // In Russian too.
    ASSERT_EQ(::unlink(other.c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    ASSERT_GT(I18n::InstallTranslators(*qApp, QStringLiteral("ru")), 0);
    Modify();
    form->File().Save();
    EXPECT_EQ(OverlayText().toStdString(),
              "У файла «" + file + "» есть другие имена (жёсткие ссылки). При сохранении он станет новым файлом, а под "
              "теми именами останется прежнее содержимое. Всё равно сохранить?");
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->NoButton(), Qt::LeftButton);
    I18n::RemoveTranslators(*qApp);
}

// The temporary that a save writes first must fit the folder's limit of 255 bytes as well.
TEST_F(SavingTest, SavesUnderANameOfTheFullLength) {
    for (std::size_t length : {240u, 241u, 255u}) {
        SCOPED_TRACE(length);
        std::string name(length - 8, 'm');
        name += ".quendel";
        const std::string path = dir.path().toStdString() + "/" + name;
        Modify();
        dialogs->save = QString::fromStdString(path);
        form->File().Save();
        EXPECT_EQ(OverlayText(), QString());
        EXPECT_FALSE(form->ActionLog().Modified());
        EXPECT_EQ(Read(path), Xml());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
}

// A folder whose name is no UTF-8 (a name of an older system's encoding) keeps its bytes from the
// command line to the file system, for opening and for saving.
TEST_F(SavingTest, AProjectUnderAFolderWhoseNameIsNotUtf8OpensFromTheCommandLineAndSaves) {
    const std::string folder = dir.path().toStdString() + "/mod\xe8les \xff";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // QTemporaryDir could not remove it: Qt's names lose the bytes.
    struct Removal {
        std::string folder;
        ~Removal() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removal{folder};
    const std::string path = folder + "/\xc0\xe1.quendel";
    const QString sample = WriteSample();
    Archive::Write(path, Read(sample.toStdString()));

    form->File().OpenCommandLine({path});
    EXPECT_EQ(OverlayText(), QString());
    EXPECT_EQ(Tabs(), (QStringList{"Inflow", "Outflow"}));
    EXPECT_EQ(form->Project().GetName().Text(), "Reservoir");

    Modify();
    const std::string copy = folder + "/copy \xfe.quendel";
    ASSERT_TRUE(form->File().SaveToLocal(copy)) << OverlayText().toStdString();
    ASSERT_TRUE(form->File().SaveToLocal(path)) << OverlayText().toStdString();
    EXPECT_EQ(Read(copy), Xml());
    EXPECT_EQ(Read(path), Xml());
    EXPECT_TRUE(form->File().OpenLocal(copy)) << OverlayText().toStdString();
    EXPECT_EQ(Tabs(), (QStringList{"Inflow", "Outflow", "Diagram 3"}));
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
