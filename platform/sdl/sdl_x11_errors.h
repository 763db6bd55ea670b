// X errors that SDL's own X11 driver can cause and that must not end the program.
#pragma once

namespace sdl_backend {

// Installs, once, the X error handler that drops BadWindow answers to SDL's wakeup events.
void IgnoreStaleWakeups();

}  // namespace sdl_backend
