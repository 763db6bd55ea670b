// Segment and range tools: in-place edits of 128-sample segments or runs of them. They never change the
// voice's length; segments and ranges reaching past the end of the voice are cut at the end.
#pragma once

int SampleSegmentZero(int voice, int seg);
int SampleSegmentDelete(int voice, int seg);
int SampleSegmentInsert(int voice, int seg);
int SampleSegmentCopy(int voice, int seg);
int SampleSegmentPaste(int voice, int seg);
int SampleSegmentShift(int voice, int seg, int shift);
int SampleSegmentReverse(int voice, int seg);
int SampleSegmentFlip(int voice, int seg);
// Scales samples from..to (inclusive) so that the peak reaches 32767.
int SampleRangeNormalize(int voice, int from, int to);
// Replaces the segments strictly between segA and segB by a linear morph from segA to segB.
int SampleRangeMerge(int voice, int segA, int segB);
int SampleRangeCopy(int voice, int first, int last);
int SampleRangePaste(int voice, int seg);
// Prints "first last" and silences segments first..last.
int SampleRangeZero(int voice, int first, int last);
// Copies segments first..last so that they start at segment dest (overlap-safe).
int SampleRangeDuplicate(int voice, int first, int last, int dest);
int SampleHarmonicSegmentClear(int voice, int seg);
int SampleHarmonicVoiceClear(int voice);
