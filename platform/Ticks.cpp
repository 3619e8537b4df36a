#include "platform/Ticks.h"

#include <ctime>
#include <optional>

namespace {
std::optional<DWORD> g_fakeNow;
}

DWORD GetTickCount()
{
    if (g_fakeNow) return *g_fakeNow;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds since boot, kept to 32 bits: the counter wraps as the system's does.
    const unsigned long long ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
                                  static_cast<unsigned long long>(ts.tv_nsec / 1000000);
    return static_cast<DWORD>(ms);
}

namespace platform::testing {
void SetTickCount(DWORD now) { g_fakeNow = now; }
void AdvanceTickCount(DWORD ms) { g_fakeNow = GetTickCount() + ms; }
void UseRealTickCount() { g_fakeNow.reset(); }
}  // namespace platform::testing
