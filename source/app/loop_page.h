// The loop page (Voice / Loop): a range of the current voice auditioned as an endless loop with a
// crossfade at the seam, from a loop buffer of its own on a channel of its own; the voice is never
// changed here. And the repair page (Voice / Repair), which has no controls.
#pragma once

// Handler of the loop page. Returns 0.
int PEventsVoiceLoop(int control);
// Stores crossfade `value` (0..500, tenths of a percent of the loop length), shows it, and rebuilds the
// loop buffer from the stored loop points; a playing loop restarts with it. Returns 0.
int PEventsVoiceAlterCrossFade(int value);
// Handler of the repair page: redraws. Returns 0.
int PEventsVoiceRepair(int control);

// Ends the loop audition (nothing when none plays). Called when the loop page is left and whenever
// the current voice is switched, re-created, loaded or deleted, since the loop belongs to the voice
// it was taken from. Returns 0.
int PEventsVoiceLoopStop();

// Frames of the crossfade of a loop of `length` samples at `crossfade` tenths of a percent.
int PEventsLoopCrossFadeFrames(int length, int crossfade);
