// The loop page (Voice / Loop): a range of the current voice auditioned as an endless loop with a
// crossfade at the seam, from a loop buffer of its own on a channel of its own; the voice is never
// changed here. The audition goes on while other pages are shown and other voices chosen, until
// "Accept Loop" or "Reject Loop" ends it. And the repair page (Voice / Repair), which has no controls.
#pragma once

// Handler of the loop page. Returns 0.
int PEventsVoiceLoop(int control);
// Stores crossfade `value` (0..500, tenths of a percent of the loop length) and shows it. Once a loop
// has been auditioned, rebuilds the loop buffer from the stored loop points and plays it, playing or
// not before; nothing plays when those points are no range of the current voice. Returns 0.
int PEventsVoiceAlterCrossFade(int value);
// Handler of the repair page: redraws. Returns 0.
int PEventsVoiceRepair(int control);

// Ends the loop audition (nothing when none plays), as "Accept Loop" and "Reject Loop" do. Returns 0.
int PEventsVoiceLoopStop();

// Frames of the crossfade of a loop of `length` samples at `crossfade` tenths of a percent.
int PEventsLoopCrossFadeFrames(int length, int crossfade);
