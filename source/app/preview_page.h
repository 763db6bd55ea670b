// The preview page (Preview / Play): the current voice and the current segment auditioned at a fixed
// rate or at the rate picked by where a tuning button is pressed; and the note keys of the computer
// keyboard, which preview a note or, on the pattern page, record it at the grid cursor.
#pragma once

#include "platform.h"

// Fills the segment loop buffer with the current segment repeated eight times. Returns 1 when filled,
// 0 (buffer unchanged) when the segment does not lie wholly inside the current voice.
int PEventsLoadSegment();
// Plays `sample` once on a new channel at `rate` (a factor on its own rate). Returns 0.
int PEventsPlaySound(const TAudioSample& sample, float rate);
// Handler of the preview page; (x, y) is the press position. Returns 0 and does not redraw.
int PEventsPlay(int control, int x, int y);
// Note key `note` (0..16 above SampleOctave) pressed while control page `page` is shown. Returns 0.
int PEventsPlayNote(int page, int note);
