// Views of voice data as curves in a black frame: one segment (or half of the segment envelope
// workspace), the wave synthesis uses as its source, the whole voice and a zoomed sample range.
// Every view whose data cannot be shown (empty slot, out-of-range selection, a frame too small
// for its scale) still draws its frame, so the page layout never has holes.
#pragma once

#include "screen/color.h"
#include "screen/controls.h"

// Segment view (kinds 4, 106, 124). n_Pos chooses what is shown: 0..249 that segment of the current
// voice, 250 the envelope source copy veiled under the envelope result, 251 the source copy, 252 the
// result, 253 / 254 the segment before / after the current one, 255 the current segment.
// n_Pos is changed only while drawing and comes back unchanged. Returns 0.
int UIDrawWave2d(TControl& c);
// The source of additive synthesis (kind 10): a built-in wave, the current segment of the source
// voice, or the whole source voice. Returns 0.
int UIDrawWaveSource(TControl& c);
// The whole current voice (kinds 3, 120; its first channel when stereo); the selection n_Min..n_Max
// shows as a band. Returns 0.
int UIDrawWave(TControl& c);
// Frames from..to of the current voice (the first channel of a stereo one) across the view (kind 121
// with n_Min, n_Max). Columns inside n_Min + thumbX .. n_Max - thumbY are banded; on the loop page
// (control page 34) samples that are exactly zero get a blue bar. Reads no sample outside the voice:
// an index one past the end shows the last sample, and a range wholly outside the voice shows the frame
// only. Returns 0.
int UIDrawWaveTrue(TControl& c, int from, int to);
// UIColLerp = a + (b - a) * t per channel, truncated, not clamped. Returns 0.
int SetColLerp(const TColor& a, const TColor& b, float t);
