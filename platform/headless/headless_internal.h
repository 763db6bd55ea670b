// Pieces the headless files share with each other.
#pragma once

#include <cstdint>

namespace headless {
void ResetGraphics();
void ResetEvents();
int64_t ClockNs();  // the manual clock
}  // namespace headless
