// The whole current voice as a 3-D object the user turns by clicking in the view: every 128 samples
// form one curve, the curves stacked along a depth axis through the voice. No frame, no hidden lines:
// the curves are drawn translucent in voice order, so crossings show through.
#pragma once

#include "screen/controls.h"

// Kind 119: each curve as a strip, sample position across and value up. Returns 0.
int UIDrawWaveTrue3d(TControl& c);
// Kind 128: each curve as a closed polar curve with the sample value as its radius. Returns 0.
int UIDrawWaveTrue3dCircle(TControl& c);

// A longer voice is shown by every n-th curve, at most this many, laid out in depth as if they were
// the whole voice.
constexpr int UI3dMaxCurves = 512;
