#pragma once
// Whole files: read at once, and written atomically so that an old file is never lost to a crash,
// a full disk or a folder that cannot be written.
#include <string>
#include <vector>

namespace platform {

// Reads the whole of a regular file. False when it cannot be opened or read (it does not exist,
// it is a folder, it is not readable); data is then empty.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* data);

// Replaces the file's contents with data: the bytes go to a temporary file beside it, are flushed
// to disk, and the temporary replaces the file in one rename. False on any failure; the old file
// is then exactly as it was and no temporary is left behind.
bool WriteFileAtomic(const std::string& path, const std::vector<unsigned char>& data);

// Creates the folder and any missing folders above it (mkdir -p). True when it is a folder
// afterwards; an empty path is the current folder.
bool CreateDirectories(const std::string& path);

}  // namespace platform
