// The checks and searches behind the voice range pages: whether a sample range may be handed to the
// voice tools at all, and the walk that finds a clean loop point (a zero sample after a positive one).
#pragma once

// 1 when `voice` holds samples and 0 <= first <= last < its sample count (both ends inclusive), else 0.
int SampleRangeValid(int voice, int first, int last);

// Walks the frames of `voice` one at a time from `from` to `to` (both inclusive, downwards when
// to < from; a stereo voice by its first channel), remembering the value examined just before (0
// before the first step), and returns the first position whose sample is exactly 0 after a positive
// one. Position 0 is never a hit. Positions outside the voice are not read. -1 when nothing is found
// or the slot is empty.
int SampleZeroSearch(int voice, int from, int to);
