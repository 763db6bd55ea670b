/*
 * Saves a voice slot's sample handle, status, names and whole harmonic grid into a TSlotCopy, and
 * writes such a copy back. Restore also rebuilds AudioPtr from the restored sample so the two stay
 * in step. An out-of-range voice gives an empty copy or does nothing.
 */
#include "engine/slot_copy.h"

#include <algorithm>

#include "engine/sample.h"

namespace {

// Every harmonic level of one voice, with the [segment][harmonic] grid read as one flat block.
constexpr int LevelsPerVoice = SampleSegments * (SampleHarmonicCount + 1);

bool ValidVoice(int voice) { return voice >= 0 && voice < SampleVoices; }

}  // namespace

TSlotCopy SampleSlotCopy(int voice) {
  TSlotCopy copy;
  if (!ValidVoice(voice)) return copy;
  copy.sample = Sample[voice];
  copy.ok = SampleOk[voice];
  copy.name = SampleName[voice];
  copy.filename = SampleFilename[voice];
  const int* levels = &SampleHarmonics[voice][0][0];
  copy.harmonics.assign(levels, levels + LevelsPerVoice);
  return copy;
}

int SampleSlotRestore(int voice, const TSlotCopy& copy) {
  if (!ValidVoice(voice)) return 0;
  Sample[voice] = copy.sample;
  AudioPtr[voice] = copy.sample ? copy.sample->samples : nullptr;
  SampleOk[voice] = copy.ok;
  SampleName[voice] = copy.name;
  SampleFilename[voice] = copy.filename;
  int* levels = &SampleHarmonics[voice][0][0];
  // A copy whose level count does not match, such as one taken from an invalid voice, restores as
  // all-zero levels.
  if (copy.harmonics.size() == static_cast<size_t>(LevelsPerVoice))
    std::copy(copy.harmonics.begin(), copy.harmonics.end(), levels);
  else
    std::fill(levels, levels + LevelsPerVoice, 0);
  return 0;
}
