// The segment volume envelope workspace (SegmentVolumeClipPtr): 0..127 the result, 128..255 the copy of
// the source segment, 256..383 a backup while smoothing. Every computation rebuilds the result from the
// untouched copy.
#pragma once

int SampleVolumeCopy(int voice, int seg);
int SampleVolumePaste(int voice, int seg);
// Gain ramp from 1 + start/100 towards 1 + end/100 over the segment, times 1 + boost/100 - cut/100.
int SampleVolumeCompute(int start, int end, int cut, int boost);
// Rebuilds clipped runs from the slopes on either side, the whole segment at half level.
int SampleVolumeRepairClip(float strength);
// passes + 1 smoothing passes blending each sample with the mean of its neighbours.
int SampleVolumeRepairSmooth(float amount, int passes);
// Index of the last sample of the run equal to `value` starting at i.
int SampleVolumeFindLast(int i, int value);
// Mean of the two neighbours of i in the source copy, neighbours clamped to lo..hi.
int SampleVolumeSmooth(int lo, int hi, int i);
