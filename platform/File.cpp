#include "platform/File.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include <stdio.h>  // renameat2

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a descriptor at the end of a scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A write past the file-size limit raises SIGXFSZ, whose default ends the process. While it is
// ignored the write fails with EFBIG instead, and the failure is reported like any other.
class HoldOffFileSizeSignal {
public:
    HoldOffFileSizeSignal()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_ok = ::sigaction(SIGXFSZ, &ignore, &m_old) == 0;
    }
    ~HoldOffFileSizeSignal()
    {
        if (m_ok) ::sigaction(SIGXFSZ, &m_old, nullptr);
    }

private:
    struct sigaction m_old {};
    bool m_ok = false;
};

// The six letters and digits that mkostemp puts in place of XXXXXX. Six lower-case letters or
// six digits read as a name that someone gave a copy ("Scores.dat.backup", "Scores.dat.201226"),
// and such a file is left alone; a temporary of ours is rarely one of them.
bool IsTemporarySuffix(const std::string& suffix)
{
    auto all = [&suffix](int (*test)(int)) {
        return std::all_of(suffix.begin(), suffix.end(), [test](unsigned char c) { return test(c) != 0; });
    };
    return suffix.size() == 6 && all(std::isalnum) && !all(std::islower) && !all(std::isdigit);
}

std::int64_t StatModifiedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

ReadStatus ReadFileBytes(const std::string& path, std::vector<unsigned char>* data, std::size_t limit)
{
    data->clear();
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st {};
    // Only a regular file holds data: a folder, a device or a pipe of that name cannot be read.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadStatus::Failed;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (bytes.size() > limit) {
            bytes.resize(limit + 1);
            break;
        }
    }
    data->swap(bytes);
    return ReadStatus::Read;
}

bool WriteFileAtomic(const std::string& path, const std::vector<unsigned char>& data)
{
    HoldOffFileSizeSignal holdOff;
    std::string temporary = path + ".XXXXXX";
    Fd file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0) return false;

    // mkostemp makes the file private; give it the old file's permissions, or a new file's.
    mode_t mode = 0;
    if (struct stat old {}; ::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Flushed to disk before the rename, so that the new name never points at unwritten data.
    const bool written = ::fchmod(file.fd, mode) == 0 && WriteAll(file.fd, data.data(), data.size()) &&
                         ::fsync(file.fd) == 0;
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (Fd folder{::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; folder.fd >= 0)
        ::fsync(folder.fd);
    return true;
}

bool FileCanBeRead(const std::string& path)
{
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    struct stat st {};
    return file.fd >= 0 && ::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteEmptyFile(const std::string& path)
{
    Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666)};
    return file.fd >= 0;
}

bool FileHoldsData(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CreateDirectories(const std::string& path)
{
    if (path.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path), ec);
    return fs::is_directory(fs::path(path), ec);
}

std::vector<LeftoverFile> FindLeftoverTemporaries(const std::string& path)
{
    std::vector<LeftoverFile> found;
    const std::string folder = FolderOf(path);
    const auto slash = path.rfind('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
            !IsTemporarySuffix(name.substr(prefix.size())))
            continue;
        const std::string full = folder + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({full, StatModifiedNs(st)});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const LeftoverFile& a, const LeftoverFile& b) { return a.m_path < b.m_path; });
    return found;
}

std::int64_t ModifiedNs(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? StatModifiedNs(st) : 0;
}

std::int64_t NowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string MoveAside(const std::string& path, const std::string& suffix)
{
    constexpr int kMostTries = 1000;
    for (int n = 1; n <= kMostTries; ++n) {
        const std::string name = path + suffix + (n == 1 ? std::string() : "." + std::to_string(n));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return name;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return {};
        // A file system without the exclusive rename: a link can only be made to a free name.
        if (::link(path.c_str(), name.c_str()) == 0) {
            if (::unlink(path.c_str()) == 0) return name;
            ::unlink(name.c_str());
            return {};
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

CFileLock::CFileLock(const std::string& lockPath, int timeoutMs)
{
    Fd file{::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666)};
    if (file.fd < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(file.fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = file.fd;
            file.fd = -1;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

CFileLock::~CFileLock()
{
    if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor releases the lock
}

}  // namespace platform
