#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/File.h"

namespace platform {

namespace {

std::string BootId()
{
    std::vector<unsigned char> bytes;
    if (ReadFileBytes("/proc/sys/kernel/random/boot_id", &bytes) != ReadStatus::Read) return {};
    std::string id(bytes.begin(), bytes.end());
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// The state letter and start time of /proc/PID/stat. The command name in parentheses may hold
// any byte, blanks and parentheses included, so the fields are counted from its last ")".
enum class StatRead { Read, NoProcess, Unknown };
StatRead ReadStat(std::int64_t pid, char* state, std::uint64_t* start)
{
    std::vector<unsigned char> bytes;
    switch (ReadFileBytes("/proc/" + std::to_string(pid) + "/stat", &bytes)) {
    case ReadStatus::Read: break;
    case ReadStatus::Missing: return StatRead::NoProcess;
    case ReadStatus::Failed: return StatRead::Unknown;
    }
    const std::string text(bytes.begin(), bytes.end());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return StatRead::Unknown;
    // After ") ": field 3 is the state, field 22 the start time.
    std::size_t pos = close + 2;
    if (pos >= text.size()) return StatRead::Unknown;
    *state = text[pos];
    for (int field = 3; field < 22; ++field) {
        pos = text.find(' ', pos);
        if (pos == std::string::npos) return StatRead::Unknown;
        ++pos;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str() + pos, &end, 10);
    if (errno != 0 || end == text.c_str() + pos) return StatRead::Unknown;
    *start = value;
    return StatRead::Read;
}

}  // namespace

ProcessIdentity ThisProcess()
{
    ProcessIdentity self;
    self.m_pid = ::getpid();
    char state = 0;
    ReadStat(self.m_pid, &state, &self.m_start);
    self.m_boot = BootId();
    return self;
}

bool ProcessIsRunning(const ProcessIdentity& process)
{
    if (process.m_pid <= 0) return false;
    const std::string boot = BootId();
    if (!boot.empty() && !process.m_boot.empty() && boot != process.m_boot) return false;
    char state = 0;
    std::uint64_t start = 0;
    switch (ReadStat(process.m_pid, &state, &start)) {
    case StatRead::Read:
        return start == process.m_start && state != 'Z' && state != 'X';
    case StatRead::NoProcess:
        // Unless there is no process table to look in at all.
        if (FileCanBeRead("/proc/self/stat")) return false;
        break;
    case StatRead::Unknown:
        break;
    }
    // Without the process table: the signal test tells at least whether the id is in use.
    return ::kill(static_cast<pid_t>(process.m_pid), 0) == 0 || errno != ESRCH;
}

}  // namespace platform
