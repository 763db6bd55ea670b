// What the SDL backend files share.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl_backend {

// Starts SDL's event queue once; ticks and window events need it.
bool EnsureEvents();
// The SDL event type that carries timer ticks (the timer's generation in data1).
uint32_t TickEventType();
// Shows the last frame again (after the window was uncovered).
void Represent();
// While the event thread waits for a child (the folder chooser), the window stays drawn and takes no
// input: takes what was queued since the last call, draws the window again where it was uncovered and
// drops key presses and clicks. True once the program has been asked to end (the window's close,
// SIGINT, SIGTERM, SIGHUP); that request stays for the next WaitEvent.
bool TakeEventsWhileWaiting();
// Called when a window opens: the polled input starts from the real pointer.
void ResetInput();
// The steady clock in nanoseconds from the origin MilliSecs counts from; timer due times use it.
int64_t ClockNs();

}  // namespace sdl_backend
