// Sounding the sequencer's notes through the 32-channel mixer, the step timer and the level meters.
#pragma once

#include <cstdint>

// How long after its tick fell due a step sounds. A tick reaches the event thread some time after it
// is due (the timer thread, the event queue, a frame being drawn); the notes of the step are
// scheduled for the output frame of due time + this delay, so every step sounds the same time after
// its tick and all notes of a step start together. A tick handled later than this (less the device
// buffer, up to 11.6 ms, that is mixed ahead) starts its notes at once. On a busy machine with the
// pattern or mixer page redrawn at 1680 x 1050 and a fader dragged, ticks were taken up to 27 ms
// after they fell due; 50 ms covers that and a device buffer, while the first step after "Play"
// still sounds within a period and a twentieth of a second.
constexpr int SongScheduleDelayMs = 50;

// Starts (or restarts, replacing the running timer) the step timer at SongBpm / 15 ticks per second in
// playback mode `mode` (1 pattern, 2/3 sequence, 4/5 song). Notes scheduled by the timer replaced and
// not yet sounding are dropped, so a new tempo never doubles a step.
int SongStart(uint8_t mode);
// Stops the timer and zeroes the channel meters; notes scheduled and not yet sounding are dropped,
// notes already sounding play on.
int StopSong();
// A song that has played its last step stops as StopSong does, except that the notes of that step,
// still waiting for their frame, sound.
int SongPlayedOut();

// Meters: raise channel and master meters to the given levels and record the cell pan.
int SongChannelVolumeSet(float master, float level, float pan, int bank, int strip);
// One tick of meter fall (0.3 per tick, floored at 0).
int SongChannelVolumeUpdate();
// Zeroes the 32 channel meters (the master meter falls on later ticks).
int SongChannelVolumeStop();

// Stores one pattern cell.
int SongSetNote(int pattern, int track, int step, int note, uint8_t volume, int pan);
// A keyboard note on a track of the current pattern; `absolute` 0 means note is a key of SampleOctave.
int SongPlayVoice(int track, int note, int absolute);
// Step `step` of every lane of position `pos` of sequence `seq`.
int SongPlayVoices(int seq, int pos, int step);
// Step `step` of the pattern placed in one lane, honouring the placement's track mutes.
int PatternPlayVoicesMute(int seq, int pos, int lane, int step);
// Step `step` of a pattern on all eight tracks; the mixer bank is pattern mod 4.
int PatternPlayVoices(int pattern, int step);
