// Voice slots and the engine's shared voice state: the eight sample buffers and their harmonic
// levels, the built-in source waves, note tables and key maps, the segment work buffers, the
// selection and setting globals, and the routines that create, register, compute and sound voices.
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"

// ---- sizes ------------------------------------------------------------------------------------
constexpr int SampleVoices = 8;          // voice slots 0..7
constexpr int SampleSegments = 128;      // addressable segments 0..127
constexpr int SampleSegmentSize = 128;   // frames per segment
constexpr int SampleHarmonicCount = 48;  // harmonics 1..48 (index 0 unused)
constexpr int SampleNoteCount = 108;     // notes 0..107, C0..B8

// ---- voice slots (index = voice slot) -----------------------------------------------------------
extern TAudioSample Sample[SampleVoices];         // the slot's buffer; Null while never filled
extern int16_t* AudioPtr[SampleVoices];           // always Sample[v]->samples (nullptr when Sample[v] is Null)
extern int SampleOk[SampleVoices];                // 1 = slot holds a voice
extern std::string SampleName[SampleVoices];      // display name, "" for an empty slot
extern std::string SampleFilename[SampleVoices];  // file name or path the voice was registered under
extern int SampleHarmonics[SampleVoices][SampleSegments]
                          [SampleHarmonicCount + 1];  // level 0..255 per [voice, segment, harmonic 1..48]

// ---- selection and settings ----------------------------------------------------------------------
extern int SampleCurrentVoice;     // 0..7
extern int SampleCurrentHarmonic;  // 1..48, envelope page
extern int SampleSource;           // 0 sine, 1 square, 2 triangle, 3 saw, 4 voice segment, 5 whole voice
extern int SampleSourceVoice;      // 0..7
extern int SampleClip;             // 0 "Fit", 1 "Off", 2 "On"
extern int SampleOctave;           // keyboard octave 0..7
extern int SampleNote;             // last keyboard note, -1 = none
extern uint8_t SampleVolume;       // 0..255
extern int SamplePan;              // -100..100
extern float SampleMasterVolume;   // 0.0..1.0
extern uint8_t SampleEndpoint;     // 0 start, 1 end handle of the range nudge buttons
extern uint8_t SampleSmoothPower;
extern uint8_t SampleSaveType;     // 0 voice, 10 function, 20 song
extern uint8_t SampleSubSaveType;  // 0 ".Wav", 1 "Roland .Wav", 2 ".Aif"
extern std::string SampleFile;     // path selected in the open page's browser
extern std::string SampleSaveFile;
// Voice name from the "RLND" chunk of the file being loaded. SampleSet names the voice with it and
// clears it, so it names that one voice only: a loader that registers a voice twice must set it again.
extern std::string SampleOverrideFilename;
extern std::string SampleLastLoadedFile;  // path of the last file a voice reader opened
extern TAudioSample SampleTempLoad;       // preview buffer of the open page
// Why the last edit of a voice did not happen ("Not enough memory"); "" while none failed. The edits set
// it and never clear it: whoever shows it to the user clears it.
extern std::string SampleEditError;
extern const char* const SampleNoMemory;  // "Not enough memory"
// What a note, a loop or a file open asked for and did not get for want of memory ("play the note",
// "open /a/b.wav"), said after the event as an edit's failure is; "" while nothing failed. Set once an
// event: the first thing not done is the one said. Whoever shows it to the user clears it.
extern std::string SampleNotDone;
// Records `what` in SampleNotDone unless something else was recorded first.
void SampleRecordNotDone(const std::string& what);
// True, with `what` recorded in SampleNotDone, when the platform ran short of memory for a sample, sound
// or channel since AudioMemoryShortfalls() was `before`.
bool SampleShortOfMemory(long long before, const char* what);

// ---- work buffers (created once, never freed or resized) --------------------------------------------
extern int16_t SegmentClipboardPtr[129];   // one-segment clipboard, 0..127 used
extern int16_t SegmentVolumeClipPtr[515];  // envelope workspace: result, source copy, backup
extern TAudioSample SampleSegment;         // 1024 frames, 44100 Hz, mono 16-bit: segment loop
extern int16_t* SegmentPtr;                // SampleSegment->samples
extern TAudioSample SampleLoop;            // loop-audition buffer at the voice's rate and format, Null until made
extern int16_t* SampleLoopPtr;             // SampleLoop->samples, nullptr until made
extern TSound SoundLoop;
extern TChannel ChannelLoop;

// ---- note tables ------------------------------------------------------------------------------------
extern const float SampleNoteFrequency[SampleNoteCount];  // equal-tempered, A4 = 440 Hz, four significant figures
extern float SamplePureNotes[SampleNoteCount + 1];        // rate per absolute note (frequency / 220); [108] = 0
extern float SampleNotes[9][17];                          // rate per [octave, key]; keys 12..16 one octave up

// ---- key maps: which voice slot and note sound a note of a pattern track -----------------------------
extern uint8_t SampleChannelVoice[9][SampleNoteCount];
extern uint8_t SampleChannelNote[9][SampleNoteCount];

// ---- piano key tables ---------------------------------------------------------------------------------
extern int SampleCorrectWhiteKey[7];  // {0, 2, 4, 5, 7, 9, 11}
extern int SampleCorrectBlackKey[6];  // {1, 3, 6, 8, 10, 11}

// ---- built-in single-cycle source waves: 0 sine, 1 square, 2 triangle, 3 saw ---------------------------
extern int STSource[4][128];

// ---- routines ---------------------------------------------------------------------------------------------
// Module start: creates the segment loop buffer and prints "sample Setup"; runs once (later calls do nothing).
int SampleModuleInit();
// Fills the note tables, key maps, work buffers and source waves and empties the eight slots.
int SampleSetup();
// The voice state of a fresh start: empty slots, the selection and settings at their first values,
// no loop buffer, then SampleSetup. For a second run in the same process (tests). Returns 0.
int SampleReset();
// Registers what a slot holds ("" = empty) and clears its harmonic levels.
int SampleSet(const std::string& file, int voice);
// Replaces the current slot's voice by a silent mono 16-bit 44100 Hz voice of `length` frames; the slot
// is left empty, and SampleEditError set, when there is no memory for it.
int SampleCreate(const std::string& name, const std::string& name2, int length);
// The data of `buffer` (a voice's, the segment loop's) to write into in place. Notes share the data
// they play, so every in-place edit comes through here: a note still sounding keeps the sound it
// started with and the buffer gets a copy of its own. When no memory is left for that copy, the notes
// playing the data stop instead and it is written where it is. The pointers kept to the buffer's data
// (AudioPtr, SegmentPtr, SampleLoopPtr) follow it. nullptr for a Null buffer, or when the data is still
// held elsewhere and cannot be copied: the edit then writes nothing and SampleEditError says why.
int16_t* SampleWritable(const TAudioSample& buffer);
// Rate of keyboard key n (0..16) in the current octave.
float SampleGetNote(int n);
int SampleOctaveUp();
int SampleOctaveDown();
// Cues `sound` on a new channel at the note's rate (rate < 0: from the key; absolute != 0: from the
// absolute note), volume / 255 x master, and starts it. A note with no memory for its channel does not
// sound and is recorded in SampleNotDone.
int SamplePlaySound(const TSound& sound, float rate, int note, uint8_t volume, int absolute);

// Additive synthesis of segment `seg` of `voice` from its 48 harmonic levels over `source`.
int SampleCompute(int voice, int seg, int source, int sourceVoice);

// Sounds a note of the current voice, or on the open page (5) the file selected in the browser. A note
// that cannot get memory does not sound, is not remembered as the last one and is recorded in
// SampleNotDone.
int SamplePlayNote(int page, int note, uint8_t volume, int absolute);
