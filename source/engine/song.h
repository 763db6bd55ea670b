// Sequencer data shared by the whole program: patterns, sequences, the song, the 32-channel mixer with
// its level meters, the playback state and the 24 function curves. Arrays are fixed-size and row-major;
// they live for the whole run. Playback lives in sequencer_playback.h, curve tools and sequence-step edits
// in curve_tools.h (both included here for convenience).
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"

// ---- sizes --------------------------------------------------------------------------------------------
constexpr int SONG_PATTERNS = 16;
constexpr int SONG_TRACKS = 8;
constexpr int SONG_PATTERN_STEPS = 64;
constexpr int SONG_SEQUENCES = 32;
constexpr int SONG_SEQUENCE_POSITIONS = 32;
constexpr int SONG_LANES = 4;
constexpr int SONG_SONG_STEPS = 32;
constexpr int SONG_BANKS = 4;
constexpr int SONG_STRIPS = 8;
constexpr int SONG_FUNCTIONS = 24;
constexpr int SONG_FUNCTION_POINTS = 128;
constexpr uint8_t SONG_EMPTY = 255;  // empty note cell, sequence slot or song entry

// Built-in curve rows of SongFunction.
enum : int {
  SONG_FUNCTION_FLAT = 16,
  SONG_FUNCTION_RAMP = 17,
  SONG_FUNCTION_LOG = 18,
  SONG_FUNCTION_HUMP = 19,
  SONG_FUNCTION_HILL = 20,
  SONG_FUNCTION_COS = 21,
  SONG_FUNCTION_SIN = 22,
};

// ---- patterns [pattern 0..15][track 0..7][step 0..63] -----------------------------------------------
extern uint8_t SongVoice[SONG_PATTERNS][SONG_TRACKS];                      // track voice number 0..7
extern uint8_t SongNote[SONG_PATTERNS][SONG_TRACKS][SONG_PATTERN_STEPS];   // note 0..107, 255 empty
extern uint8_t SongVolume[SONG_PATTERNS][SONG_TRACKS][SONG_PATTERN_STEPS]; // 0..255
extern int SongPan[SONG_PATTERNS][SONG_TRACKS][SONG_PATTERN_STEPS];        // -100..100
extern uint8_t SongNotes[SONG_PATTERNS];  // pattern length = SongNotes * SongBeats steps
extern uint8_t SongBeats[SONG_PATTERNS];
extern std::string SongPatternName[SONG_PATTERNS];  // "< None >" = unnamed
extern int SongPattern;  // current pattern of the pattern page
extern int SongStep;     // cursor advance after a recorded note

// ---- sequences [sequence 0..31][position 0..31][lane 0..3][track 0..7] ------------------------------
extern uint8_t SongSequenceLength[SONG_SEQUENCES];  // index of the last position played
extern std::string SongSequenceName[SONG_SEQUENCES];
extern uint8_t SongSequencePosition[SONG_SEQUENCES][SONG_SEQUENCE_POSITIONS][SONG_LANES];  // pattern, 255 none
extern uint8_t SongSequenceMute[SONG_SEQUENCES][SONG_SEQUENCE_POSITIONS][SONG_LANES][SONG_TRACKS];
extern int SongSequence;
extern int SongSequenceStep;
extern int SongSequencePattern;    // selected lane
extern int SongSequenceMuteVoice;  // track row for mute toggling, -1 none
extern int SongSequencePlayhead;

// ---- song ---------------------------------------------------------------------------------------------
extern uint8_t SongSongSteps[SONG_SONG_STEPS];  // sequence number per song step, 255 empty
extern int SongSongLength;  // index of the last song step
extern int SongSongPlayhead;
extern int SongSongSequence;
extern int SongSongSequenceStep;
extern int SongSongSequencePlayhead;

// ---- mixer [bank 0..3][strip 0..7]: channel 8 * bank + strip + 1 ------------------------------------
extern float SongChannelMasterVolume[SONG_BANKS][SONG_STRIPS];    // fader 0..99
extern float SongChannelMasterPan[SONG_BANKS][SONG_STRIPS];       // added to the cell pan
extern uint8_t SongChannelMasterMute[SONG_BANKS][SONG_STRIPS];
extern uint8_t SongChannelMasterSolo[SONG_BANKS][SONG_STRIPS];
extern float SongChannelMasterSoloMute[SONG_BANKS][SONG_STRIPS];  // audibility 1.0 or 0.0
extern uint8_t SongChannelSolo;        // soloed strip, 255 none
extern uint8_t SongChannelMasterBank;  // bank shown on the mixer page
extern float SongChannelVolume[SONG_BANKS][SONG_STRIPS];  // level meters
extern float SongChannelPan[SONG_BANKS][SONG_STRIPS];     // pan of the last note metered
extern float SongMasterVolume;                            // master level meter

// ---- playback -----------------------------------------------------------------------------------------
extern uint8_t SongPlaying;  // 0 stopped, 1 pattern, 2 sequence, 3 position looped, 4 song, 5 song step looped
extern TTimer SongTimer;     // Null before the first start
extern int SongBpm;

// ---- function curves ------------------------------------------------------------------------------------
extern float SongFunction[SONG_FUNCTIONS][SONG_FUNCTION_POINTS];
extern float SongFunctionCopy[SONG_FUNCTION_POINTS];
extern float SongFunctionTemp[10];
extern int SongFunctionCurrent;
extern int SongFunctionVoice;

// Creates the sequencer arrays (zero-filled) once and prints "song Setup"; runs the voice module's
// initialisation first. Safe to call more than once.
int SongModuleInit();

// Writes every default of the sequencer data, the mixer and the function curves. Called once at
// start-up after SampleSetup.
int SongSetup();

#include "engine/curve_tools.h"
#include "engine/sequencer_playback.h"
