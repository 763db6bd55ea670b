// Sequencer data, mixer state and function curves: definitions, module initialisation and defaults.
#include "engine/song.h"

#include "engine/sample.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

// ---- patterns ---------------------------------------------------------------------------------------------
uint8_t SongVoice[SONG_PATTERNS][SONG_TRACKS];
uint8_t SongNote[SONG_PATTERNS][SONG_TRACKS][SONG_PATTERN_STEPS];
uint8_t SongVolume[SONG_PATTERNS][SONG_TRACKS][SONG_PATTERN_STEPS];
int SongPan[SONG_PATTERNS][SONG_TRACKS][SONG_PATTERN_STEPS];
uint8_t SongNotes[SONG_PATTERNS];
uint8_t SongBeats[SONG_PATTERNS];
std::string SongPatternName[SONG_PATTERNS];
int SongPattern = 0;
int SongStep = 1;

// ---- sequences --------------------------------------------------------------------------------------------
uint8_t SongSequenceLength[SONG_SEQUENCES];
std::string SongSequenceName[SONG_SEQUENCES];
uint8_t SongSequencePosition[SONG_SEQUENCES][SONG_SEQUENCE_POSITIONS][SONG_LANES];
uint8_t SongSequenceMute[SONG_SEQUENCES][SONG_SEQUENCE_POSITIONS][SONG_LANES][SONG_TRACKS];
int SongSequence = 0;
int SongSequenceStep = 0;
int SongSequencePattern = 0;
int SongSequenceMuteVoice = 0;
int SongSequencePlayhead = 0;

// ---- song -------------------------------------------------------------------------------------------------
uint8_t SongSongSteps[SONG_SONG_STEPS];
int SongSongLength = 8;
int SongSongPlayhead = 0;
int SongSongSequence = 0;
int SongSongSequenceStep = 0;
int SongSongSequencePlayhead = 0;

// ---- mixer ------------------------------------------------------------------------------------------------
float SongChannelMasterVolume[SONG_BANKS][SONG_STRIPS];
float SongChannelMasterPan[SONG_BANKS][SONG_STRIPS];
uint8_t SongChannelMasterMute[SONG_BANKS][SONG_STRIPS];
uint8_t SongChannelMasterSolo[SONG_BANKS][SONG_STRIPS];
float SongChannelMasterSoloMute[SONG_BANKS][SONG_STRIPS];
uint8_t SongChannelSolo = 255;
uint8_t SongChannelMasterBank = 0;
float SongChannelVolume[SONG_BANKS][SONG_STRIPS];
float SongChannelPan[SONG_BANKS][SONG_STRIPS];
float SongMasterVolume = 0.0f;

// ---- playback ---------------------------------------------------------------------------------------------
uint8_t SongPlaying = 0;
TTimer SongTimer;
int SongBpm = 130;

// ---- function curves --------------------------------------------------------------------------------------
float SongFunction[SONG_FUNCTIONS][SONG_FUNCTION_POINTS];
float SongFunctionCopy[SONG_FUNCTION_POINTS];
float SongFunctionTemp[10];
int SongFunctionCurrent = 0;
int SongFunctionVoice = 0;

namespace {

template <typename T, size_t N>
void ZeroFill(T (&array)[N]) {
  if constexpr (std::is_array_v<T>) {
    for (auto& row : array) ZeroFill(row);
  } else {
    std::fill(std::begin(array), std::end(array), T{});
  }
}

}  // namespace

int SongModuleInit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  SampleModuleInit();
  Print("song Setup");
  ZeroFill(SongVoice);
  ZeroFill(SongNote);
  ZeroFill(SongVolume);
  ZeroFill(SongPan);
  ZeroFill(SongNotes);
  ZeroFill(SongBeats);
  ZeroFill(SongPatternName);
  ZeroFill(SongSequenceLength);
  ZeroFill(SongSequenceName);
  ZeroFill(SongSequencePosition);
  ZeroFill(SongSequenceMute);
  ZeroFill(SongSongSteps);
  ZeroFill(SongChannelVolume);
  ZeroFill(SongChannelPan);
  ZeroFill(SongChannelMasterVolume);
  ZeroFill(SongChannelMasterPan);
  ZeroFill(SongChannelMasterMute);
  ZeroFill(SongChannelMasterSolo);
  ZeroFill(SongChannelMasterSoloMute);
  ZeroFill(SongFunction);
  ZeroFill(SongFunctionCopy);
  ZeroFill(SongFunctionTemp);
  return 0;
}

int SongSetup() {
  for (int p = 0; p < SONG_PATTERNS; ++p) {
    SongNotes[p] = 4;
    SongBeats[p] = 4;
    SongPatternName[p] = "< None >";
    for (int t = 0; t < SONG_TRACKS; ++t) {
      SongVoice[p][t] = static_cast<uint8_t>(t);
      for (int s = 0; s < SONG_PATTERN_STEPS; ++s) {
        SongNote[p][t][s] = SONG_EMPTY;
        SongVolume[p][t][s] = 255;
        SongPan[p][t][s] = 0;
      }
    }
  }

  for (int f = 0; f < 16; ++f) std::fill(std::begin(SongFunction[f]), std::end(SongFunction[f]), 0.0f);

  // The built-in shapes. The angle steps are single-precision constants; the trigonometry and the
  // arithmetic around it run in double precision and each point is stored as a float.
  const double hillStep = 2.83f;
  const double halfStep = 1.415f;
  float t = 127.0f;
  for (int i = 0; i < SONG_FUNCTION_POINTS; ++i) {
    SongFunction[SONG_FUNCTION_FLAT][i] = 0.0f;
    SongFunction[SONG_FUNCTION_RAMP][i] = static_cast<float>(i / 127.0);
    SongFunctionCopy[i] = 0.0f;
    SongFunction[SONG_FUNCTION_LOG][i] = t / 127.0f;
    t = t - t / 16.0f;
    SongFunction[SONG_FUNCTION_HUMP][i] =
        static_cast<float>(i < 64 ? i / 63.0 : 1.0 - (i - 64) / 63.0);
    SongFunction[SONG_FUNCTION_HILL][i] = static_cast<float>(1.0 - (Sin((i + 32) * hillStep) + 1.0) * 0.5);
    SongFunction[SONG_FUNCTION_COS][i] = static_cast<float>(Sin(i * halfStep));
    SongFunction[SONG_FUNCTION_SIN][i] = static_cast<float>(1.0 - (Sin((i + 63) * halfStep) + 1.0) * 0.5);
  }

  for (int q = 0; q < SONG_SEQUENCES; ++q) {
    SongSequenceLength[q] = 15;
    SongSequenceName[q] = "< None >";
    for (int pos = 0; pos < SONG_SEQUENCE_POSITIONS; ++pos) SongClearStep(q, pos);
  }

  std::fill(std::begin(SongSongSteps), std::end(SongSongSteps), SONG_EMPTY);

  for (int b = 0; b < SONG_BANKS; ++b) {
    for (int c = 0; c < SONG_STRIPS; ++c) {
      SongChannelMasterVolume[b][c] = 70.0f;
      SongChannelMasterPan[b][c] = 0.0f;
      SongChannelMasterSolo[b][c] = 0;
      SongChannelMasterMute[b][c] = 0;
      SongChannelMasterSoloMute[b][c] = 1.0f;
    }
  }

  SongChannelVolumeStop();
  return 0;
}
