// Whole-voice tools over sample ranges. Fade in, fade out and reverse take an inclusive end; extend,
// copy and delete an exclusive one. Ranges are clipped to the voice; a range wholly outside does nothing.
#pragma once

int SampleVoiceZero(int voice);
int SampleVoiceExtend(int voice, int from, int to, int reversed);
int SampleVoiceCopy(int dst, int src, int from, int to);
int SampleVoiceFadeIn(int voice, int from, int to);
int SampleVoiceFadeOut(int voice, int from, int to);
int SampleVoiceReverse(int voice, int from, int to);
int SampleVoiceDelete(int voice, int from, int to);
