// Shared between the portable sound/channel code and the two audio backends.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "mixer.h"
#include "platform.h"

struct TSoundObj {
  // Interleaved 16-bit frames, whatever the sample's own format was: the data of a 16-bit sample
  // itself, kept alive here while the sample goes on to a copy of its own or is freed. Never written.
  std::shared_ptr<const std::vector<uint8_t>> block;
  const int16_t* data = nullptr;
  int64_t frames = 0;
  int channels = 1;
  int hertz = 0;
  int format = 0;  // format of the sample the sound was made from
  bool loop = false;
};

struct TChannelObj {
  enum State { Paused, Playing, Stopped };
  int id = 0;
  State state = Stopped;
  TSound sound;  // keeps the data alive while the mixer may read it
  mixer::Voice voice;
  float rate = 1.0f, volume = 1.0f, pan = 0.0f;
};

namespace audio {

constexpr int kPoolSize = 64;

// What the channel calls look like to a backend that records them (headless).
enum class Call { Cue, Resume, Pause, Stop, Rate, Volume, Pan };

// Guards every channel and the pool; the device callback holds it while it mixes.
std::mutex& Lock();

// Mixes every playing channel into `frames` stereo frames; caller holds Lock().
void MixLocked(int16_t* out, int frames);

// Channels still in the pool that are playing (resumed and not ended); caller holds Lock().
int PlayingLocked();

// Output frames mixed so far: the frame the next mix starts with; caller holds Lock().
int64_t FramesMixedLocked();

// Stops and forgets every channel.
void StopAll();

// How many of the next CreateAudioSample calls, or copies made by OwnSamples, give no buffer, as
// when memory runs out (tests only).
int& RefusedSamples();
// How many of the next sounds (LoadSound), and of the next new channels (CueSound), are not made, as
// when memory runs out (tests only).
int& RefusedSounds();
int& RefusedChannels();
// Counts a sample, sound or channel not made for want of memory (AudioMemoryShortfalls).
void Shortfall();
// Whether a buffer of `bytes` for the user's data may be made (MemoryRoomFor); where it may not, that
// is a shortfall as well, and nothing is asked of the system.
bool RoomFor(long long bytes);

// ---- provided by each backend ----
void BackendOpenDevice();  // called before a channel is first cued; opens the output lazily
void BackendRecord(Call call, const TChannelObj& channel, float value);
// The output frame that plays at `ns` on the clock of TimerTickDue; -1 when not known (no device
// yet). Called with Lock() held.
int64_t BackendFrameAtLocked(long long ns);

}  // namespace audio
