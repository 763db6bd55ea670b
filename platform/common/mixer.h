// The software mixer: a pure function from a set of playing voices to interleaved stereo 16-bit
// frames at the device rate. It owns no state of its own, so it runs the same inside the audio
// device callback and in the offline mix of the tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mixer {

constexpr int kDeviceHertz = 44100;
constexpr int kFracBits = 32;  // positions and steps are 32.32 fixed-point frames

struct Voice {
  const int16_t* data = nullptr;  // interleaved 16-bit frames
  int64_t frames = 0;
  int channels = 1;  // 1 or 2
  bool loop = false;
  uint64_t pos = 0;   // read position in 32.32 frames
  uint64_t step = 0;  // frames advanced per output frame, 32.32
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  bool ended = false;  // set by Mix when a one-shot voice has played its last frame
  int64_t wait = 0;    // output frames of silence before the voice's first frame, counted down by Mix
};

// Read step for a rate factor on a sample of `sampleHertz`; 0 when the voice must not play.
uint64_t StepFor(float rate, int sampleHertz);

// Pan law ("balance"): the side the sound is panned away from is attenuated linearly, the other side
// stays at full level, so a centred voice keeps its own level and pan 1 silences the left side.
// Volume is clamped to 0..1, pan to -1..1.
void PanGains(float volume, float pan, float& left, float& right);

// Adds every voice into `frames` stereo output frames (overwriting `out`), linearly interpolated and
// clipped to 16 bits, and advances the voices. A voice still waiting starts on its frame inside the
// buffer, so notes start where they were scheduled, not on the next buffer's edge. A one-shot voice
// that runs off its end gets `ended`; a looping voice wraps to its first frame. Voices already ended
// contribute nothing.
void Mix(Voice* const* voices, size_t count, int16_t* out, int frames);

}  // namespace mixer
