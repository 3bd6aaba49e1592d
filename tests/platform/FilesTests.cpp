// Whole-file writes replace the target as one step: a write that fails half-way leaves the old
// file as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/TextError.h"

namespace Tarnwell::Files {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "tarnwell-files-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::size_t Entries() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(path)) ++n;
        return n;
    }
};

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(Files, ReplacesAFileAndKeepsItsPermissions) {
    Folder folder;
    const std::string file = (folder.path / "model.quendel").string();
    ReplaceFile(file, "first");
    EXPECT_EQ(ReadFile(file, 100), "first");
    ::chmod(file.c_str(), 0640);
    ReplaceFile(file, std::string(100000, 'x'));
    EXPECT_EQ(ReadFile(file, 1 << 20), std::string(100000, 'x'));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.Entries(), 1u);
}

// The process may write no more than 64 KiB into any file: the write of a larger file fails
// half-way, as on a full disk.
TEST(Files, AWriteThatFailsHalfWayKeepsTheOldFile) {
    Folder folder;
    const std::string file = (folder.path / "model.quendel").string();
    ReplaceFile(file, "old content");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf([&] { ReplaceFile(file, std::string(1 << 20, 'n')); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(error, "Could not save the file \"" + file + "\": File too large.");
    EXPECT_EQ(ReadFile(file, 100), "old content");
    EXPECT_EQ(folder.Entries(), 1u);  // no temporary left behind
}

TEST(Files, ReportsWhatTheSystemSays) {
    Folder folder;
    const std::string missing = (folder.path / "no" / "model.quendel").string();
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(missing, "x"); }),
              "Could not save the file \"" + missing + "\": No such file or directory.");
    EXPECT_EQ(ErrorOf([&] { ReadFile(missing, 10); }),
              "Could not open the file \"" + missing + "\": No such file or directory.");
    EXPECT_NE(ErrorOf([&] { ReplaceFile(folder.path.string(), "x"); }), "");
    const std::string file = (folder.path / "big").string();
    ReplaceFile(file, std::string(11, 'b'));
    EXPECT_EQ(ErrorOf([&] { ReadFile(file, 10); }), "The project file is too large.");
    EXPECT_EQ(folder.Entries(), 1u);
}

// Only a regular file is read: a named pipe with no writer, a device or a folder is refused at
// once, before a byte is read and without waiting for a writer.
TEST(Files, RefusesWhatIsNotARegularFile) {
    Folder folder;
    const std::string fifo = (folder.path / "pipe.quendel").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { ReadFile(fifo, 100); }), "Could not read the file \"" + fifo + "\": it is not a regular file.");
    try {
        ReadFile(fifo, 100);
    } catch (const TextError& e) {
        EXPECT_EQ(e.Text().pattern, "Could not read the file \"%1\": it is not a regular file.");
        EXPECT_EQ(e.Text().arguments, std::vector<std::string>{fifo});
    }
    EXPECT_EQ(ErrorOf([] { ReadFile("/dev/zero", 100); }), "Could not read the file \"/dev/zero\": it is not a regular file.");
    EXPECT_EQ(ErrorOf([&] { ReadFile(folder.path.string(), 100); }),
              "Could not read the file \"" + folder.path.string() + "\": Is a directory.");
    // A regular file behind a link is read as ever.
    const std::string file = (folder.path / "model.quendel").string(), link = (folder.path / "link.quendel").string();
    ReplaceFile(file, "content");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    EXPECT_EQ(ReadFile(link, 100), "content");
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A save through a symbolic link replaces the file it points to, so that whoever opens the file
// through the link or by its own name sees the new content; the link itself stays a link.
TEST(Files, ASaveThroughASymbolicLinkReplacesItsTarget) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        std::string target;                                     // the file the save reaches
        bool exists;
    };
    const std::vector<Case> cases = {
        {"absolute", {{"link.quendel", "@/sub/model.quendel"}}, "sub/model.quendel", true},
        {"relative", {{"link.quendel", "sub/model.quendel"}}, "sub/model.quendel", true},
        {"relative from the link's folder", {{"sub/link.quendel", "../model.quendel"}}, "model.quendel", true},
        {"a chain", {{"link.quendel", "second.quendel"}, {"second.quendel", "sub/model.quendel"}}, "sub/model.quendel", true},
        {"dangling", {{"link.quendel", "sub/new.quendel"}}, "sub/new.quendel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        fs::create_directory(folder.path / "sub");
        const std::string target = (folder.path / c.target).string();
        if (c.exists) ReplaceFile(target, "old");
        for (const auto& [link, text] : c.links) {
            const std::string held = text.front() == '@' ? folder.path.string() + text.substr(1) : text;
            ASSERT_EQ(::symlink(held.c_str(), (folder.path / link).c_str()), 0);
        }
        const std::string first = (folder.path / c.links.front().first).string();
        ReplaceFile(first, "new");
        EXPECT_EQ(ReadFile(target, 100), "new");
        EXPECT_EQ(ReadFile(first, 100), "new");
        for (const auto& [link, text] : c.links) EXPECT_TRUE(IsLink((folder.path / link).string())) << link;
        // Nothing but the links and the target was left behind.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(folder.path)) ++entries;
        EXPECT_EQ(entries, c.links.size() + 2);
    }
}

TEST(Files, ALinkLoopIsAnError) {
    Folder folder;
    const std::string a = (folder.path / "a.quendel").string(), b = (folder.path / "b.quendel").string();
    ASSERT_EQ(::symlink(b.c_str(), a.c_str()), 0);
    ASSERT_EQ(::symlink(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(a, "x"); }),
              "Could not save the file \"" + a + "\": Too many levels of symbolic links.");
    EXPECT_EQ(folder.Entries(), 2u);
}

// The save stays one atomic step, so a hard-linked file is parted from its other names: the
// caller is told how many there are beforehand.
TEST(Files, CountsTheOtherHardLinks) {
    Folder folder;
    const std::string file = (folder.path / "model.quendel").string(), other = (folder.path / "other.quendel").string(),
                      link = (folder.path / "link.quendel").string();
    EXPECT_EQ(OtherLinks(file), 0u);
    ReplaceFile(file, "old");
    EXPECT_EQ(OtherLinks(file), 0u);
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    EXPECT_EQ(OtherLinks(file), 1u);
    EXPECT_EQ(OtherLinks(link), 1u);
    EXPECT_EQ(OtherLinks(folder.path.string()), 0u);
    ReplaceFile(link, "new");
    EXPECT_EQ(ReadFile(file, 100), "new");
    EXPECT_EQ(ReadFile(other, 100), "old");
    EXPECT_EQ(OtherLinks(file), 0u);
}

// The temporary beside the file must fit the folder's name limit too, whatever the name's length.
TEST(Files, SavesUnderEveryNameTheFolderTakes) {
    Folder folder;
    for (std::size_t length : {1u, 200u, 240u, 241u, 254u, 255u}) {
        SCOPED_TRACE(length);
        // Two-byte letters where they fit, so that the temporary's shortened name could cut one.
        std::string name;
        while (name.size() + 2 <= length) name += "\xd0\xb6";
        name.resize(length, 'x');
        const std::string file = (folder.path / name).string();
        ReplaceFile(file, "first");
        ReplaceFile(file, "second");
        EXPECT_EQ(ReadFile(file, 100), "second");
        ASSERT_EQ(::unlink(file.c_str()), 0);
        EXPECT_EQ(folder.Entries(), 0u);
    }
    const std::string tooLong = (folder.path / std::string(256, 'x')).string();
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(tooLong, "x"); }), "Could not save the file \"" + tooLong + "\": File name too long.");
    EXPECT_EQ(folder.Entries(), 0u);
}

}  // namespace
}  // namespace Tarnwell::Files
