// Sequencer data, mixer state and function curves: definitions, module initialisation and defaults.
#include "engine/song.h"

#include "engine/sample.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

// ---- patterns ---------------------------------------------------------------------------------------------
uint8_t SongVoice[SongPatterns][SongTracks];
// Cells are indexed [pattern][track][step]; SongEmpty marks a cell that plays nothing, and
// SongSetup fills every cell with it.
uint8_t SongNote[SongPatterns][SongTracks][SongPatternSteps];
uint8_t SongVolume[SongPatterns][SongTracks][SongPatternSteps];
// The cell pan is kept as an int and added to the strip's master pan during playback, then clamped
// to -100..100.
int SongPan[SongPatterns][SongTracks][SongPatternSteps];
// SongNotes times SongBeats gives the pattern's length in steps, and playback skips cells beyond
// it; the defaults 4 and 4 give 16 steps.
uint8_t SongNotes[SongPatterns];
uint8_t SongBeats[SongPatterns];
std::string SongPatternName[SongPatterns];
int SongPattern = 0;
int SongStep = 1;

// ---- sequences --------------------------------------------------------------------------------------------
uint8_t SongSequenceLength[SongSequences];
std::string SongSequenceName[SongSequences];
// The pattern placed in each lane at each position; SongEmpty, or any value of SongPatterns or
// more, leaves that lane silent.
uint8_t SongSequencePosition[SongSequences][SongSequencePositions][SongLanes];
uint8_t SongSequenceMute[SongSequences][SongSequencePositions][SongLanes][SongTracks];
int SongSequence = 0;
int SongSequenceStep = 0;
int SongSequencePattern = 0;
int SongSequenceMuteVoice = 0;
int SongSequencePlayhead = 0;

// ---- song -------------------------------------------------------------------------------------------------
uint8_t SongSongSteps[SongSongStepCount];
int SongSongLength = 8;
int SongSongPlayhead = 0;
int SongSongSequence = 0;
int SongSongSequenceStep = 0;
int SongSongSequencePlayhead = 0;

// ---- mixer ------------------------------------------------------------------------------------------------
float SongChannelMasterVolume[SongBanks][SongStrips];
float SongChannelMasterPan[SongBanks][SongStrips];
uint8_t SongChannelMasterMute[SongBanks][SongStrips];
uint8_t SongChannelMasterSolo[SongBanks][SongStrips];
// Playback multiplies each channel's volume by this factor; SongSetup sets it to 1.0, which leaves
// the volume unchanged.
float SongChannelMasterSoloMute[SongBanks][SongStrips];
uint8_t SongChannelSolo = 255;
uint8_t SongChannelMasterBank = 0;
// Level meters: SongChannelVolumeSet only raises them, and each update tick lowers them by 0.3,
// stopping at 0.
float SongChannelVolume[SongBanks][SongStrips];
float SongChannelPan[SongBanks][SongStrips];
float SongMasterVolume = 0.0f;

// ---- playback ---------------------------------------------------------------------------------------------
uint8_t SongPlaying = 0;
// Null when no step timer is running; SongStart replaces it and SongReset stops it.
TTimer SongTimer;
// The step timer runs at SongBpm / 15 ticks per second, so the default 130 gives about 8.67 ticks
// per second.
int SongBpm = 130;

// ---- function curves --------------------------------------------------------------------------------------
float SongFunction[SongFunctions][SongFunctionPoints];
float SongFunctionCopy[SongFunctionPoints];
float SongFunctionTemp[10];
int SongFunctionCurrent = 0;
int SongFunctionVoice = 0;

namespace {

// Recurses through the dimensions of a multi-dimensional array until the element is not an array,
// then sets each element to T{}.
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
  // Later calls return at once. The sample module is initialised first, before any song data is
  // touched.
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

// The timer is stopped before any state is reset, so no tick can step with half-reset values;
// SongSetup then restores the data defaults.
int SongReset() {
  if (SongTimer) StopTimer(SongTimer);
  SongTimer = nullptr;
  SongPlaying = 0;
  SongBpm = 130;
  SongPattern = 0;
  SongStep = 1;
  SongSequence = 0;
  SongSequenceStep = 0;
  SongSequencePattern = 0;
  SongSequenceMuteVoice = 0;
  SongSequencePlayhead = 0;
  SongSongLength = 8;
  SongSongPlayhead = 0;
  SongSongSequence = 0;
  SongSongSequenceStep = 0;
  SongSongSequencePlayhead = 0;
  SongChannelSolo = 255;
  SongChannelMasterBank = 0;
  SongMasterVolume = 0.0f;
  SongFunctionCurrent = 0;
  SongFunctionVoice = 0;
  return SongSetup();
}

int SongSetup() {
  for (int p = 0; p < SongPatterns; ++p) {
    SongNotes[p] = 4;
    SongBeats[p] = 4;
    SongPatternName[p] = "< None >";
    for (int t = 0; t < SongTracks; ++t) {
      SongVoice[p][t] = static_cast<uint8_t>(t);
      for (int s = 0; s < SongPatternSteps; ++s) {
        SongNote[p][t][s] = SongEmpty;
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
  // Each point is 15/16 of the one before: point 0 is 1.0, point 1 is 119.0625 / 127 ≈ 0.9375,
  // point 2 ≈ 0.879.
  float t = 127.0f;
  for (int i = 0; i < SongFunctionPoints; ++i) {
    SongFunction[SongFunctionFlat][i] = 0.0f;
    // The ramp runs as i / 127, so point 0 is 0.0 and point 127 would be 1.0.
    SongFunction[SongFunctionRamp][i] = static_cast<float>(i / 127.0);
    SongFunctionCopy[i] = 0.0f;
    SongFunction[SongFunctionLog][i] = t / 127.0f;
    t = t - t / 16.0f;
    // The hump rises from 0 at point 0 to 1 at point 63, then starts again at 1 at point 64 and
    // falls by 1/63 per point.
    SongFunction[SongFunctionHump][i] = static_cast<float>(i < 64 ? i / 63.0 : 1.0 - (i - 64) / 63.0);
    // 1 - (Sin + 1) / 2 maps Sin's -1..1 range onto 1..0.
    SongFunction[SongFunctionHill][i] = static_cast<float>(1.0 - (Sin((i + 32) * hillStep) + 1.0) * 0.5);
    SongFunction[SongFunctionCos][i] = static_cast<float>(Sin(i * halfStep));
    SongFunction[SongFunctionSin][i] = static_cast<float>(1.0 - (Sin((i + 63) * halfStep) + 1.0) * 0.5);
  }

  for (int q = 0; q < SongSequences; ++q) {
    SongSequenceLength[q] = 15;
    SongSequenceName[q] = "< None >";
    for (int pos = 0; pos < SongSequencePositions; ++pos) SongClearStep(q, pos);
  }

  std::fill(std::begin(SongSongSteps), std::end(SongSongSteps), SongEmpty);

  for (int b = 0; b < SongBanks; ++b) {
    for (int c = 0; c < SongStrips; ++c) {
      // With the 0.01 percent factor used in playback, a full-volume cell (255) on this strip
      // plays at level 255 / 255 × 70 × 0.01 = 0.7.
      SongChannelMasterVolume[b][c] = 70.0f;
      SongChannelMasterPan[b][c] = 0.0f;
      SongChannelMasterSolo[b][c] = 0;
      SongChannelMasterMute[b][c] = 0;
      SongChannelMasterSoloMute[b][c] = 1.0f;
    }
  }

  // Only the channel meters are zeroed here; SongReset resets the master meter itself.
  SongChannelVolumeStop();
  return 0;
}
