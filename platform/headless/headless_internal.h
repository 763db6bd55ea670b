// Pieces the headless files share with each other.
#pragma once

namespace headless {
void ResetGraphics();
void ResetEvents();
}  // namespace headless
