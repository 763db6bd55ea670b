// Sequencer data shared by the whole program: patterns, sequences, the song, the 32-channel mixer with
// its level meters, the playback state and the 24 function curves. Arrays are fixed-size and row-major;
// they live for the whole run. Playback lives in sequencer_playback.h, curve tools and sequence-step edits
// in curve_tools.h (both included here for convenience).
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"

// ---- sizes --------------------------------------------------------------------------------------------
constexpr int SongPatterns = 16;
constexpr int SongTracks = 8;
constexpr int SongPatternSteps = 64;
constexpr int SongSequences = 32;
constexpr int SongSequencePositions = 32;
constexpr int SongLanes = 4;
constexpr int SongSongStepCount = 32;
constexpr int SongBanks = 4;
constexpr int SongStrips = 8;
constexpr int SongFunctions = 24;
constexpr int SongFunctionPoints = 128;
constexpr uint8_t SongEmpty = 255;  // empty note cell, sequence slot or song entry

// Built-in curve rows of SongFunction.
enum : int {
  SongFunctionFlat = 16,
  SongFunctionRamp = 17,
  SongFunctionLog = 18,
  SongFunctionHump = 19,
  SongFunctionHill = 20,
  SongFunctionCos = 21,
  SongFunctionSin = 22,
};

// ---- patterns [pattern 0..15][track 0..7][step 0..63] -----------------------------------------------
extern uint8_t SongVoice[SongPatterns][SongTracks];                     // track voice number 0..7
extern uint8_t SongNote[SongPatterns][SongTracks][SongPatternSteps];    // note 0..107, 255 empty
extern uint8_t SongVolume[SongPatterns][SongTracks][SongPatternSteps];  // 0..255
extern int SongPan[SongPatterns][SongTracks][SongPatternSteps];         // -100..100
extern uint8_t SongNotes[SongPatterns];                                 // pattern length = SongNotes * SongBeats steps
extern uint8_t SongBeats[SongPatterns];
extern std::string SongPatternName[SongPatterns];  // "< None >" = unnamed
extern int SongPattern;                            // current pattern of the pattern page
extern int SongStep;                               // cursor advance after a recorded note

// ---- sequences [sequence 0..31][position 0..31][lane 0..3][track 0..7] ------------------------------
extern uint8_t SongSequenceLength[SongSequences];  // index of the last position played
extern std::string SongSequenceName[SongSequences];
extern uint8_t SongSequencePosition[SongSequences][SongSequencePositions][SongLanes];  // pattern, 255 none
extern uint8_t SongSequenceMute[SongSequences][SongSequencePositions][SongLanes][SongTracks];
extern int SongSequence;
extern int SongSequenceStep;
extern int SongSequencePattern;    // selected lane
extern int SongSequenceMuteVoice;  // track row for mute toggling, -1 none
extern int SongSequencePlayhead;

// ---- song ---------------------------------------------------------------------------------------------
extern uint8_t SongSongSteps[SongSongStepCount];  // sequence number per song step, 255 empty
extern int SongSongLength;                        // index of the last song step
extern int SongSongPlayhead;
extern int SongSongSequence;
extern int SongSongSequenceStep;
extern int SongSongSequencePlayhead;

// ---- mixer [bank 0..3][strip 0..7]: channel 8 * bank + strip + 1 ------------------------------------
extern float SongChannelMasterVolume[SongBanks][SongStrips];  // fader 0..99
extern float SongChannelMasterPan[SongBanks][SongStrips];     // added to the cell pan
extern uint8_t SongChannelMasterMute[SongBanks][SongStrips];
extern uint8_t SongChannelMasterSolo[SongBanks][SongStrips];
extern float SongChannelMasterSoloMute[SongBanks][SongStrips];  // audibility 1.0 or 0.0
extern uint8_t SongChannelSolo;                                 // soloed strip, 255 none
extern uint8_t SongChannelMasterBank;                           // bank shown on the mixer page
extern float SongChannelVolume[SongBanks][SongStrips];          // level meters
extern float SongChannelPan[SongBanks][SongStrips];             // pan of the last note metered
extern float SongMasterVolume;                                  // master level meter

// ---- playback -----------------------------------------------------------------------------------------
extern uint8_t SongPlaying;  // 0 stopped, 1 pattern, 2 sequence, 3 position looped, 4 song, 5 song step looped
extern TTimer SongTimer;     // Null before the first start
extern int SongBpm;

// ---- function curves ------------------------------------------------------------------------------------
extern float SongFunction[SongFunctions][SongFunctionPoints];
extern float SongFunctionCopy[SongFunctionPoints];
extern float SongFunctionTemp[10];
extern int SongFunctionCurrent;
extern int SongFunctionVoice;

// Creates the sequencer arrays (zero-filled) once and prints "song Setup"; runs the voice module's
// initialisation first. Safe to call more than once.
int SongModuleInit();

// Writes every default of the sequencer data, the mixer and the function curves. Called once at
// start-up after SampleSetup.
int SongSetup();
// The sequencer state of a fresh start: stopped, no timer, every cursor and choice at its first
// value, then SongSetup. For a second run in the same process (tests). Returns 0.
int SongReset();

#include "engine/curve_tools.h"
#include "engine/sequencer_playback.h"
