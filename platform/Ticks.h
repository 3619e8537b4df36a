#pragma once
// The millisecond tick counter since system start: unsigned 32-bit, wrapping after about 49.7 days.
#include "platform/Types.h"

DWORD GetTickCount();

namespace platform::testing {
// Test seam: from this call on, GetTickCount returns the given value until it is set again or
// advanced. The program itself never calls these.
void SetTickCount(DWORD now);
void AdvanceTickCount(DWORD ms);
// Back to the real counter.
void UseRealTickCount();
}
