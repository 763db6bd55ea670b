// The voice tools page (Voice / Tools): normalize, delete, reverse, fade, copy a range into another
// slot or onto the end of the voice, derive a function curve from the voice's loudness and apply a
// curve to the voice as a gain. The range is the one chosen with the shared range controls.
#pragma once

// Handler of the voice tools page. Returns 0.
int PEventsVoiceTools(int control);
// Writes the peak of each whole segment of `voice` into curve `func` (at most 1.0); the points of
// segments that do not lie wholly inside the voice keep their values. Returns 0.
int PEventsFunctionFromVoice(int voice, int func);
