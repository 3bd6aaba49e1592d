#include "platform/Files.h"

#include "platform/NumberText.h"
#include "platform/TextError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Tarnwell::Files {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " \"" + path + "\": " + std::generic_category().message(error) + ".");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, so that a failing close is seen.
    int Close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names: a symbolic link is followed to its target (relative links from the
// link's folder), so that a save replaces the target and the link stays. A path that names no
// file yet is its own target.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // The system's own bound on links followed in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) Fail("Could not save the file", path, errno);
        if (static_cast<std::size_t>(n) >= target.size()) Fail("Could not save the file", path, ENAMETOOLONG);
        target.resize(static_cast<std::size_t>(n));
        if (target.empty()) Fail("Could not save the file", path, ENOENT);
        current = target.front() == '/' ? target : Folder(current) + "/" + target;
    }
    Fail("Could not save the file", path, ELOOP);
}

// The longest name the folder takes, 255 where the system does not tell.
std::size_t NameLimit(const std::string& folder) {
    errno = 0;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// The start of name in at most size bytes, not cutting a UTF-8 sequence in two.
std::string_view Prefix(std::string_view name, std::size_t size) {
    if (name.size() <= size) return name;
    std::size_t cut = size;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

}  // namespace

std::size_t OtherLinks(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2) return 0;
    return static_cast<std::size_t>(st.st_nlink - 1);
}

std::string ReadFile(const std::string& path, std::size_t limit) {
    // Opened without waiting: a named pipe would block the open until a writer came.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) Fail("Could not open the file", path, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) Fail("Could not read the file", path, errno);
    if (S_ISDIR(st.st_mode)) Fail("Could not read the file", path, EISDIR);
    // A pipe, a device or a socket may never end, or wait for ever: only a regular file is read.
    if (!S_ISREG(st.st_mode))
        throw TextError(MessageText{"Could not read the file \"%1\": it is not a regular file.", {path}});
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail("Could not read the file", path, errno);
    if (static_cast<std::size_t>(st.st_size) > limit) throw TextError("The project file is too large.");
    std::string content;
    content.reserve(static_cast<std::size_t>(st.st_size));
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Could not read the file", path, errno);
        }
        if (n == 0) return content;
        if (static_cast<std::size_t>(n) > limit - content.size())
            throw TextError("The project file is too large.");
        content.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') Fail("Could not save the file", path, EISDIR);
    // The temporary goes beside the file the link points to: a rename does not cross file systems.
    const std::string target = FollowLinks(path);
    const std::string folder = Folder(target);
    const std::string name = FileName(target);
    // Made with the default permissions (the umask applies), unlike mkstemp's private ones.
    std::string temporary;
    int made = -1;
    std::random_device random;
    const std::size_t limit = NameLimit(folder);
    for (int attempt = 0; made < 0 && attempt < 100; ++attempt) {
        std::string suffix(1, '.');
        suffix += NumberText::ToString(static_cast<std::int64_t>(random() % 1000000000u));
        suffix += ".tmp";
        // A name near the limit is shortened in the temporary, which must still fit.
        const std::size_t room = limit > suffix.size() + 1 ? limit - suffix.size() - 1 : 0;
        temporary = folder + "/." + std::string(Prefix(name, room)) + suffix;
        made = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made < 0 && errno != EEXIST) break;
    }
    Descriptor fd(made);
    if (fd.Get() < 0) Fail("Could not save the file", path, errno);
    // Whatever fails from here on, the temporary goes and the target stays.
    struct Cleanup {
        const std::string& name;
        bool armed = true;
        ~Cleanup() {
            if (armed) ::unlink(name.c_str());
        }
    } cleanup{temporary};

    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Fail("Could not save the file", path, EISDIR);
        if (::fchmod(fd.Get(), st.st_mode & 07777) != 0) Fail("Could not save the file", path, errno);
    }

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd.Get(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Could not save the file", path, errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) Fail("Could not save the file", path, errno);
    if (fd.Close() != 0) Fail("Could not save the file", path, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) Fail("Could not save the file", path, errno);
    cleanup.armed = false;
    // The rename itself reaches the disk with the folder.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace Tarnwell::Files
