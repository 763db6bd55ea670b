#include "app/events.h"

// Sequencer stepping arrives with the playback pages; until then a tick changes nothing.
int EventTimer() { return 0; }
