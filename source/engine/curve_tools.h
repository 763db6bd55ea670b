// Function curves applied to voice data (volume shape, normalising shape, loop crossfade) and the small
// edits of sequence steps.
#pragma once

// Multiplies samples first..last (inclusive) by the point of curve `func` of their segment.
int SongVoiceVolumeFunction(int voice, int func, int first, int last);
// As the volume shape, with the curve rescaled so that its highest point is 1.0.
int SongVoiceNormalizeFunction(int voice, int func, int first, int last);
// Fills SampleLoop from the voice and crossfades its end into the loop start, frame by frame and every
// channel alike; loopStart and loopEnd are frames, crossfade is in tenths of a percent of the loop
// length. Nothing happens unless SampleLoop has the voice's format (channels and sample width).
int SongLoopCrossfade(int voice, int loopStart, int loopEnd, int crossfade);

// Copies step src of sequence seq (four lanes and their mutes) onto step dst.
int SongSequenceStepCopy(int seq, int dst, int src);
// Empties all four lanes of a step and clears their mutes.
int SongClearStep(int seq, int step);
// Clears the eight track mutes of one lane of a step.
int SongClearMute(int seq, int step, int lane);
