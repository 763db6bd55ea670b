// Curve views of the function, envelope and voice-tool pages: a 128-point curve on a value grid
// (one of the 24 function curves, or how one harmonic's level runs over the segments of the current
// voice) and the marks over the envelope page's harmonic buttons for the harmonics in use.
#pragma once

#include "screen/controls.h"

// Kinds 23 and 130. thumbX 0 shows function curve thumbY (0..23); any other thumbX shows harmonic
// SampleCurrentHarmonic (1..48) of the current voice over its segments. A row or harmonic outside
// those ranges shows the frame only. Returns 0.
int UIDrawFunction(TControl& c);
// Kind 24: "+" over column h - 1 for every harmonic h that is non-zero in some segment of the
// current voice. Returns 0.
int UIDrawUsedEnvelopes(TControl& c);
