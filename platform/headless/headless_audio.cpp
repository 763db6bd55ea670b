// Headless audio: no device. Channel calls are logged for the tests and the mix is computed on demand.
// The offline device is an exact clock: frame f plays at f / 44100 s on the manual clock.
#include <algorithm>

#include "common/audio_internal.h"
#include "headless.h"

namespace {

std::vector<headless::ChannelCall>& Log() {
  static auto* log = new std::vector<headless::ChannelCall>;
  return *log;
}

}  // namespace

namespace audio {

void BackendOpenDevice() {}

int64_t BackendFrameAtLocked(long long ns) {
  // ns x 44100 / 1e9 rounded, in integers: exact for a clock of a few hundred days.
  return (ns * 441 + 5'000'000) / 10'000'000;
}

void BackendRecord(Call call, const TChannelObj& channel, float value) {
  headless::ChannelCall c;
  c.kind = static_cast<headless::ChannelCall::Kind>(static_cast<int>(call));
  c.channel = channel.id;
  c.value = value;
  if (call == Call::Cue && channel.sound) {
    c.sampleFrames = static_cast<int>(channel.sound->frames);
    c.sampleHertz = channel.sound->hertz;
    c.sampleFormat = channel.sound->format;
  }
  Log().push_back(c);
}

}  // namespace audio

// No device and no thread to end: every channel stops.
void EndAudio() { audio::StopAll(); }

namespace headless {

static_assert(static_cast<int>(ChannelCall::Cue) == static_cast<int>(audio::Call::Cue) &&
              static_cast<int>(ChannelCall::Pan) == static_cast<int>(audio::Call::Pan));

const std::vector<ChannelCall>& ChannelCalls() { return Log(); }

void ClearChannelCalls() { Log().clear(); }

int PlayingChannels() {
  std::lock_guard<std::mutex> g(audio::Lock());
  return audio::PlayingLocked();
}

std::vector<int16_t> MixFrames(int frames) {
  if (frames <= 0) return {};
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  std::lock_guard<std::mutex> g(audio::Lock());
  audio::MixLocked(out.data(), frames);
  return out;
}

std::vector<int16_t> MixToClock() {
  int64_t frames = 0;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    frames = audio::BackendFrameAtLocked(ClockNs()) - audio::FramesMixedLocked();
  }
  return MixFrames(static_cast<int>(std::max<int64_t>(frames, 0)));
}

void RefuseAudioSamples(int count) { audio::RefusedSamples() = count; }

void RefuseSounds(int count) { audio::RefusedSounds() = count; }

void RefuseChannels(int count) { audio::RefusedChannels() = count; }

void ResetAudio() {
  audio::StopAll();
  audio::RefusedSamples() = 0;
  audio::RefusedSounds() = 0;
  audio::RefusedChannels() = 0;
  Log().clear();
}

}  // namespace headless
