// TODO(input routing): the key, mouse and sequencer-tick routing fills these in; until then the
// main loop runs and every event is accepted and ignored.
#include "app/events.h"

int EventKeyDown(int /*key*/) { return 0; }

int EventMouseDown(int /*x*/, int /*y*/) { return 0; }

int EventMouseMove(int /*x*/, int /*y*/, int /*button*/) { return 0; }

int EventTimer() { return 0; }
