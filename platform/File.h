#pragma once
// Whole files: read at once, and written atomically so that an old file is never lost to a crash,
// a full disk, a file-size limit or a folder that cannot be written; and a lock on a folder for
// the programs that share it.
//
// Paths are the system's own bytes, whatever their encoding: they go to the system calls as they
// are and never through a Unicode string, so a folder named in bytes that are not UTF-8 is the
// folder that gets read and written.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ReadStatus {
    Read,     // the whole file is in data
    Missing,  // there is no file of that name
    Failed,   // something is there but could not be read whole (not readable, a folder, an I/O error)
};

// Reads the whole of a regular file; data is empty unless the result is Read. With a limit, the
// reading stops once more than limit bytes are in: a larger file reads as limit + 1 bytes, so
// that the caller can refuse it without holding all of it.
ReadStatus ReadFileBytes(const std::string& path, std::vector<unsigned char>* data,
                         std::size_t limit = static_cast<std::size_t>(-1));

// Replaces the file's contents with data: the bytes go to a temporary file beside it named
// path + ".XXXXXX", are flushed to disk, and the temporary replaces the file in one rename. A
// new file gets the permissions a newly created file gets; an existing file keeps its own.
// False on any failure, a write beyond the process's file-size limit included (that limit's
// signal is held off while writing); the old file is then exactly as it was and no temporary is
// left behind.
bool WriteFileAtomic(const std::string& path, const std::vector<unsigned char>& data);

// Whether a regular file of that name can be opened for reading.
bool FileCanBeRead(const std::string& path);
// Creates an empty file, or empties an existing one; false when it cannot be written.
bool WriteEmptyFile(const std::string& path);
// Whether a file of that name exists and holds at least one byte.
bool FileHoldsData(const std::string& path);
// The last part of a path: the name of the file without its folder.
std::string FileNameOf(const std::string& path);

// Creates the folder and any missing folders above it (mkdir -p). True when it is a folder
// afterwards; an empty path is the current folder.
bool CreateDirectories(const std::string& path);

// The temporaries that WriteFileAtomic leaves beside path when the process dies between writing
// one and renaming it: regular files named path + "." + six letters or digits, not all of them
// lower-case letters and not all digits (those are names someone gave a copy).
struct LeftoverFile {
    std::string m_path;
    std::int64_t m_modifiedNs = 0;  // last modification, nanoseconds since the epoch
};
std::vector<LeftoverFile> FindLeftoverTemporaries(const std::string& path);
std::int64_t ModifiedNs(const std::string& path);  // 0 when there is no such file
std::int64_t NowNs();
bool RemoveFile(const std::string& path);

// Gives the file (or whatever stands at path) the name path + suffix, or, when something of that
// name is there already, path + suffix + ".2", ".3", ...: nothing that is there is ever replaced.
// Returns the new name, or "" when it could not be moved.
std::string MoveAside(const std::string& path, const std::string& suffix);

// An exclusive lock held through a lock file, for as long as the object lives: the other
// programs that take the same lock wait until it is released, and the system releases it when
// the holder dies, so a crash never leaves it taken. The lock file is created when missing and
// stays. Waits at most timeoutMs for a holder to let go.
class CFileLock {
public:
    explicit CFileLock(const std::string& lockPath, int timeoutMs = 5000);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    bool IsLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace platform
