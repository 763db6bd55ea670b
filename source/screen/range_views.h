// The views around a voice range on the voice tools and loop pages: the handle strips over the
// whole-voice view and over the zoomed view, the loop audition buffer with its crossfade curve, and the
// one-pixel-per-sample comparison of the samples around both loop points.
#pragma once

#include "screen/controls.h"

// n_Range of a handle strip that lies over the whole voice rather than over the zoomed selection.
constexpr int UIWholeVoiceHandles = -99999;

// Start and end handles (kind 122): over the whole voice when n_Range is UIWholeVoiceHandles (they
// mark n_Min and n_Max), else over the zoomed selection (they mark the loop points n_Min + thumbX and
// n_Max - thumbY). The handle SampleEndpoint moves has a filled flag. Returns 0.
int UIDrawWaveHandles(TControl& c);
// Handles over the whole voice (kind 123): marks the control as such for good, then as above.
int UIDrawWaveMainHandles(TControl& c);
// The loop audition buffer (kind 25) in red (the first channel of a stereo buffer), its first crossfade
// frames (n_Pos tenths of a percent of its length) darker, and the crossfade curve in blue over the fade
// at its end. Frame only while there is no loop buffer. Returns 0.
int UIDrawWaveCrossfade(TControl& c);
// The samples around the loop start and the loop end (kind 26), overlaid one pixel per sample, the
// trace of the end SampleEndpoint moves on top; a blue line marks the loop point. Returns 0.
int UIDrawLoopFind(TControl& c);
