#pragma once
// Which running copy of the program a record belongs to, and whether that copy still runs.
#include <cstdint>
#include <string>

namespace platform {

// A process as the system knows it: its id, when it started (in the system's clock ticks since
// boot) and the boot it runs in. A process id is reused after its process ends; the three
// together name one process only.
struct ProcessIdentity {
    std::int64_t m_pid = 0;
    std::uint64_t m_start = 0;
    std::string m_boot;  // the system's id of this boot; "" when the system gives none
};

ProcessIdentity ThisProcess();

// Whether the process still runs. A process of another boot, an id that names no process, a
// process that started at another time (its id was reused) and a process that has ended but not
// yet been waited for are not running; when the system cannot tell, it counts as running.
bool ProcessIsRunning(const ProcessIdentity& process);

}  // namespace platform
