// SDL wakes a thread blocked in SDL_WaitEventTimeout by sending an event to the window it waits on,
// over a second X connection. When that window is destroyed at the same moment (the program ending,
// or the window reopened at another size), the server can see the destroy first and answers the
// send with BadWindow; Xlib's default handler then ends the program with status 1 and without its
// settings written. That one error is harmless and is ignored; every other goes to the handler that
// was there before.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "sdl_x11_errors.h"

namespace {

XErrorHandler previous = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous ? previous(display, error) : 0;
}

}  // namespace

namespace sdl_backend {

void IgnoreStaleWakeups() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  previous = XSetErrorHandler(OnXError);
}

}  // namespace sdl_backend
