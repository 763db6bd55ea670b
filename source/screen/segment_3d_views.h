// The oblique 3-D stack of all 128 segments of the current voice: segment 127 at the back (top right),
// segment 0 at the front (bottom left), each row rising to the left, so the change of the waveform
// from segment to segment shows at a glance.
#pragma once

#include "screen/controls.h"

// Kind 5: the stack in UIDisplayType 1 "Normal" or 2 "Filled" (each row hides the rows behind it
// under a black curtain); any other type draws as "Normal". The current segment is red. Returns 0.
int UIDrawWave3d(TControl& c);
// Kind 11: the stack without curtain, segments outside n_Min..n_Max dimmed to UIColLo. Returns 0.
int UIDrawWave3dRange(TControl& c);

// How far below a row's line its curtain reaches: the band from CurtainTop to CurtainBottom pixels
// under every line of the row is covered.
constexpr float CurtainTop = 0.5f;
constexpr float CurtainBottom = 24.5f;
