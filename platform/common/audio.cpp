// Audio samples, sounds and the channel pool. The pool holds every cued or playing channel, oldest
// first; when it is full the oldest channel is taken over, so CueSound fails only for want of memory
// for a new channel. A channel resumed while a start time is set waits, in the mixer, for the output
// frame of that time. The pool's room is taken once, when it is made: the device callback mixes it and
// takes no memory.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "audio_internal.h"

namespace audio {
namespace {

struct State {
  State() { pool.reserve(kPoolSize); }
  std::mutex lock;
  std::vector<TChannel> pool;  // oldest first; never more than kPoolSize, so it never grows
  int nextId = 1;
  int64_t framesMixed = 0;  // output frames mixed since the device opened
  int64_t startFrame = -1;  // StartChannelsAt's frame; -1 = at once
};

// Never destroyed: the device thread may still run while the program exits.
State& S() {
  static State* s = new State;
  return *s;
}

// Drops channels that ended or were stopped; caller holds the lock. Runs on the caller's thread, so
// the device thread never releases the last reference to a sound.
void PruneLocked() {
  auto& pool = S().pool;
  pool.erase(std::remove_if(pool.begin(), pool.end(),
                            [](const TChannel& c) { return c->state == TChannelObj::Stopped || c->voice.ended; }),
             pool.end());
}

void RemoveLocked(TChannelObj* ch) {
  ch->state = TChannelObj::Stopped;
  auto& pool = S().pool;
  pool.erase(std::remove_if(pool.begin(), pool.end(), [ch](const TChannel& c) { return c.get() == ch; }), pool.end());
}

}  // namespace

std::mutex& Lock() { return S().lock; }

void MixLocked(int16_t* out, int frames) {
  // CueSound keeps the pool at kPoolSize at most.
  mixer::Voice* list[kPoolSize];
  size_t n = 0;
  for (auto& c : S().pool)
    if (c->state == TChannelObj::Playing && !c->voice.ended && n < kPoolSize) list[n++] = &c->voice;
  mixer::Mix(list, n, out, frames);
  S().framesMixed += frames;
}

int64_t FramesMixedLocked() { return S().framesMixed; }

int PlayingLocked() {
  int n = 0;
  for (auto& c : S().pool)
    if (c->state == TChannelObj::Playing && !c->voice.ended) ++n;
  return n;
}

int& RefusedSamples() {
  static int refused = 0;
  return refused;
}

int& RefusedSounds() {
  static int refused = 0;
  return refused;
}

int& RefusedChannels() {
  static int refused = 0;
  return refused;
}

namespace {

std::atomic<long long> shortfalls{0};

// Takes one refusal the tests asked for from `count`: true when this is not to be made.
bool Refused(int& count) {
  if (count <= 0) return false;
  --count;
  return true;
}

// A sample buffer the tests refuse, counted as memory that ran out.
bool Refused() {
  if (!Refused(RefusedSamples())) return false;
  Shortfall();
  return true;
}

// A sound or channel the tests refuse (one of `count`): it fails as when memory runs out.
void RefuseForTests(int& count) {
  if (Refused(count)) throw std::bad_alloc();
}

}  // namespace

void Shortfall() {
  ++shortfalls;
  MemoryReserveRelease();  // what comes after it in the same event finds room
}

bool RoomFor(long long bytes) {
  if (MemoryRoomFor(bytes)) return true;
  Shortfall();
  return false;
}

void StopAll() {
  std::lock_guard<std::mutex> g(Lock());
  for (auto& c : S().pool) c->state = TChannelObj::Stopped;
  S().pool.clear();
  S().framesMixed = 0;
  S().startFrame = -1;
}

}  // namespace audio

using audio::Call;

long long AudioMemoryShortfalls() { return audio::shortfalls; }

TAudioSample CreateAudioSample(int length, int hertz, int format) {
  if (length <= 0) return nullptr;
  if (audio::Refused()) return nullptr;
  if (format != SF_MONO8 && format != SF_MONO16LE && format != SF_STEREO8 && format != SF_STEREO16LE) return nullptr;
  try {
    auto s = std::make_shared<TAudioSampleObj>();
    s->length = length;
    s->hertz = hertz;
    s->format = format;
    const long long bytes = static_cast<long long>(length) * s->BytesPerFrame();
    if (!audio::RoomFor(bytes)) return nullptr;
    s->storage = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(bytes), 0);
    s->samples = reinterpret_cast<int16_t*>(s->storage->data());
    return s;
  } catch (const std::bad_alloc&) {
    audio::Shortfall();
    return nullptr;
  }
}

TSound LoadSound(const TAudioSample& sample, int flags) {
  if (!sample || sample->length <= 0 || sample->samples == nullptr) return nullptr;
  const int f = sample->format;
  if (f != SF_MONO8 && f != SF_MONO16LE && f != SF_STEREO8 && f != SF_STEREO16LE) return nullptr;
  // Never more frames than the data really holds.
  int64_t frames = sample->length;
  if (sample->storage) frames = std::min<int64_t>(frames, sample->storage->size() / sample->BytesPerFrame());
  if (frames <= 0) return nullptr;
  try {
    audio::RefuseForTests(audio::RefusedSounds());
    auto snd = std::make_shared<TSoundObj>();
    snd->channels = sample->Channels();
    snd->frames = frames;
    snd->hertz = sample->hertz;
    snd->format = f;
    snd->loop = (flags & 1) != 0;
    const bool wide = f == SF_MONO16LE || f == SF_STEREO16LE;
    if (wide && sample->storage) {
      snd->block = sample->storage;
      snd->data = sample->samples;
      return snd;
    }
    const size_t count = static_cast<size_t>(frames) * snd->channels;
    if (!audio::RoomFor(static_cast<long long>(count * sizeof(int16_t)))) return nullptr;
    auto block = std::make_shared<std::vector<uint8_t>>(count * sizeof(int16_t));
    auto* out = reinterpret_cast<int16_t*>(block->data());
    if (wide) {
      std::memcpy(out, sample->samples, count * sizeof(int16_t));
    } else {
      // 8-bit data is unsigned around 128, as in WAV files.
      const uint8_t* b = reinterpret_cast<const uint8_t*>(sample->samples);
      for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>((b[i] - 128) * 256);
    }
    snd->block = std::move(block);
    snd->data = out;
    return snd;
  } catch (const std::bad_alloc&) {
    audio::Shortfall();
    return nullptr;
  }
}

int16_t* OwnSamples(const TAudioSample& sample) {
  if (!sample) return nullptr;
  if (!sample->storage) return sample->samples;
  {
    // Notes that have played out let go of the data first: only a sound still sounding (or kept by
    // its caller) costs a copy.
    std::lock_guard<std::mutex> g(audio::Lock());
    audio::PruneLocked();
  }
  // Sounds take the data, and the pool lets go of it, on this thread only, so the count cannot rise
  // behind this test; the device thread reads the old data through its sounds and never this copy.
  if (sample->storage.use_count() > 1) {
    if (audio::Refused() || !audio::RoomFor(static_cast<long long>(sample->storage->size()))) return nullptr;
    try {
      auto own = std::make_shared<std::vector<uint8_t>>(*sample->storage);
      sample->samples = reinterpret_cast<int16_t*>(own->data());
      sample->storage = std::move(own);
    } catch (const std::bad_alloc&) {
      audio::Shortfall();
      return nullptr;
    }
  }
  return sample->samples;
}

int StopChannelsOf(const TAudioSample& sample) {
  if (!sample || !sample->storage) return 0;
  std::vector<TChannel> stopped;
  std::vector<TSound> sounds;  // let go of after the lock, so the device thread never waits for it
  {
    // The device callback mixes only channels in the pool, with this lock held: once they are out of
    // it, nothing reads the data through them.
    std::lock_guard<std::mutex> g(audio::Lock());
    audio::PruneLocked();
    for (const TChannel& c : audio::S().pool)
      if (c->sound && c->sound->block == sample->storage) stopped.push_back(c);
    for (const TChannel& c : stopped) {
      audio::RemoveLocked(c.get());
      // A channel kept by its caller would otherwise keep the data shared; a stopped channel's sound
      // is read by no call before it is cued again.
      sounds.push_back(std::move(c->sound));
      c->voice.data = nullptr;
    }
  }
  for (const TChannel& c : stopped) audio::BackendRecord(Call::Stop, *c, 0.0f);
  return static_cast<int>(stopped.size());
}

TChannel CueSound(const TSound& sound, const TChannel& channel) {
  TChannel ch = channel;
  if (!ch) {
    try {
      audio::RefuseForTests(audio::RefusedChannels());
      ch = std::make_shared<TChannelObj>();
    } catch (const std::bad_alloc&) {
      audio::Shortfall();
      return nullptr;
    }
  }
  if (!sound) {
    // A channel that plays nothing, so callers never have to test for Null.
    std::lock_guard<std::mutex> g(audio::Lock());
    if (channel) audio::RemoveLocked(ch.get());
    if (ch->id == 0) ch->id = audio::S().nextId++;
    ch->sound = nullptr;
    ch->voice = mixer::Voice{};
    return ch;
  }
  audio::BackendOpenDevice();
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    if (channel) audio::RemoveLocked(ch.get());
    audio::PruneLocked();
    auto& pool = audio::S().pool;
    while (pool.size() >= static_cast<size_t>(audio::kPoolSize)) {
      // A looping sound is oldest almost at once and never ends by itself (the loop audition): a busy
      // pattern would otherwise silence it while its page still shows it playing. One-shots go first.
      auto victim = std::find_if(pool.begin(), pool.end(), [](const TChannel& c) { return !c->voice.loop; });
      if (victim == pool.end()) victim = pool.begin();
      (*victim)->state = TChannelObj::Stopped;
      pool.erase(victim);
    }
    if (ch->id == 0) ch->id = audio::S().nextId++;
    ch->sound = sound;
    ch->rate = 1.0f;
    ch->volume = 1.0f;
    ch->pan = 0.0f;
    mixer::Voice v;
    v.data = sound->data;
    v.frames = sound->frames;
    v.channels = sound->channels;
    v.loop = sound->loop;
    v.step = mixer::StepFor(1.0f, sound->hertz);
    mixer::PanGains(1.0f, 0.0f, v.gainLeft, v.gainRight);
    ch->voice = v;
    ch->state = TChannelObj::Paused;
    pool.push_back(ch);
  }
  audio::BackendRecord(Call::Cue, *ch, 0.0f);
  return ch;
}

TChannel PlaySound(const TSound& sound, const TChannel& channel) {
  TChannel ch = CueSound(sound, channel);
  ResumeChannel(ch);
  return ch;
}

void ResumeChannel(const TChannel& channel) {
  if (!channel) return;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    if (channel->state == TChannelObj::Paused) {
      channel->state = TChannelObj::Playing;
      // A channel whose frame is mixed already starts with the next frame mixed.
      channel->voice.wait = std::max<int64_t>(0, audio::S().startFrame - audio::S().framesMixed);
    }
  }
  audio::BackendRecord(Call::Resume, *channel, 0.0f);
}

void StartChannelsAt(long long ns) {
  // The first step of a program that has sounded nothing yet: a device not open has no clock, and
  // its notes would start at once, a whole delay ahead of every step after them.
  if (ns != 0) audio::BackendOpenDevice();
  std::lock_guard<std::mutex> g(audio::Lock());
  // The frame is taken once: the device clock may learn more between two channels of one time.
  audio::S().startFrame = ns != 0 ? audio::BackendFrameAtLocked(ns) : -1;
}

void StopScheduledChannels() {
  std::vector<TChannel> dropped;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    for (const TChannel& c : audio::S().pool)
      if (c->state == TChannelObj::Playing && c->voice.wait > 0) dropped.push_back(c);
    for (const TChannel& c : dropped) audio::RemoveLocked(c.get());
  }
  for (const TChannel& c : dropped) audio::BackendRecord(Call::Stop, *c, 0.0f);
}

void PauseChannel(const TChannel& channel) {
  if (!channel) return;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    if (channel->state == TChannelObj::Playing) channel->state = TChannelObj::Paused;
  }
  audio::BackendRecord(Call::Pause, *channel, 0.0f);
}

void StopChannel(const TChannel& channel) {
  if (!channel) return;
  {
    // Once the lock is ours the device callback is not inside the mixer, and it will not find the
    // channel in the pool again.
    std::lock_guard<std::mutex> g(audio::Lock());
    audio::RemoveLocked(channel.get());
  }
  audio::BackendRecord(Call::Stop, *channel, 0.0f);
}

void SetChannelRate(const TChannel& channel, float rate) {
  if (!channel) return;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    channel->rate = rate;
    const uint64_t step = channel->sound ? mixer::StepFor(rate, channel->sound->hertz) : 0;
    if (step == 0)
      audio::RemoveLocked(channel.get());
    else
      channel->voice.step = step;
  }
  audio::BackendRecord(Call::Rate, *channel, rate);
}

void SetChannelVolume(const TChannel& channel, float volume) {
  if (!channel) return;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    channel->volume = volume;
    mixer::PanGains(channel->volume, channel->pan, channel->voice.gainLeft, channel->voice.gainRight);
  }
  audio::BackendRecord(Call::Volume, *channel, volume);
}

void SetChannelPan(const TChannel& channel, float pan) {
  if (!channel) return;
  {
    std::lock_guard<std::mutex> g(audio::Lock());
    channel->pan = pan;
    mixer::PanGains(channel->volume, channel->pan, channel->voice.gainLeft, channel->voice.gainRight);
  }
  audio::BackendRecord(Call::Pan, *channel, pan);
}

int ChannelPlaying(const TChannel& channel) {
  if (!channel) return 0;
  std::lock_guard<std::mutex> g(audio::Lock());
  return channel->state == TChannelObj::Playing && !channel->voice.ended ? 1 : 0;
}
