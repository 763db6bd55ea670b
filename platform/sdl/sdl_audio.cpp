// SDL audio output: a 44100 Hz stereo 16-bit device opened on first use; the callback mixes the
// channel pool under the audio lock. Without a usable device the program runs on silently. Each
// callback also times the device, so a start time maps to the frame that plays then. EndAudio
// closes the device before the program's objects are destroyed: its thread would go on mixing into
// them.
#include <SDL.h>

#include <cstring>

#include "common/audio_internal.h"
#include "common/device_clock.h"
#include "sdl_internal.h"

namespace {

SDL_AudioDeviceID device = 0;
bool tried = false;
// How SDL's audio was started, so that EndAudio undoes exactly that.
enum class Started { None, Subsystem, Dummy } started = Started::None;
platform_internal::DeviceClock deviceClock(mixer::kDeviceHertz);  // under audio::Lock()
constexpr int kCallbackFrames = 512;  // about 12 ms: notes answer a key press without audible lag
static_assert(kCallbackFrames >= platform_internal::DeviceClock::kMinCallbackFrames,
              "the device clock's ring would not span its fit");

// Takes no memory: it runs while the program may have none left, and a failure here could only end
// the program.
void Callback(void*, Uint8* stream, int len) {
  const int frames = len / static_cast<int>(2 * sizeof(int16_t));
  const int64_t now = sdl_backend::ClockNs();
  std::lock_guard<std::mutex> g(audio::Lock());
  deviceClock.Callback(now, audio::FramesMixedLocked());
  audio::MixLocked(reinterpret_cast<int16_t*>(stream), frames);
}

SDL_AudioDeviceID OpenDevice() {
  SDL_AudioSpec want;
  SDL_AudioSpec have;
  std::memset(&want, 0, sizeof want);
  want.freq = mixer::kDeviceHertz;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = kCallbackFrames;
  want.callback = Callback;
  // No changes allowed: SDL converts if the hardware wants something else, so the mixer's rate holds.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

namespace audio {

void BackendOpenDevice() {
  if (tried) return;
  tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    device = OpenDevice();
    if (device == 0)
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    else
      started = Started::Subsystem;
  }
  if (device == 0) {
    // No usable output: SDL's silent driver still pulls the mix in real time, so notes end on time,
    // loops keep their place and ChannelPlaying tells the truth.
    if (SDL_AudioInit("dummy") != 0) return;
    started = Started::Dummy;
    device = OpenDevice();
  }
  if (device == 0) return;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    deviceClock.Open(sdl_backend::ClockNs());
  }
  SDL_PauseAudioDevice(device, 0);
}

void BackendRecord(Call, const TChannelObj&, float) {}

int64_t BackendFrameAtLocked(long long ns) { return device != 0 ? deviceClock.FrameAt(ns) : -1; }

}  // namespace audio

void EndAudio() {
  // Closing waits for the device's thread to end, so no callback runs from here on. Not under the
  // audio lock: a callback waiting for it would never end.
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
  if (started == Started::Subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (started == Started::Dummy) SDL_AudioQuit();
  started = Started::None;
  tried = false;
  audio::StopAll();
}
