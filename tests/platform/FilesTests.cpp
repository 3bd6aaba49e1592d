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

}  // namespace
}  // namespace Tarnwell::Files
