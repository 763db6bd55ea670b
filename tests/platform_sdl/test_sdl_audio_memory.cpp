// The SDL audio device's thread takes no memory while notes play, on SDL's silent driver, which pulls
// its mix in real time: not by the count of what it asks for, and not under a real limit on the
// address space with the memory below it all taken, where one allocation would end the program. A
// timer with no room for its thread is refused, not thrown.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "address_space.h"
#include "counted_new.h"
#include "platform.h"

namespace {

// Whether this thread is SDL's audio device thread.
bool OnAudioThread() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return std::strncmp(name, "SDLAudio", 8) == 0;
}

// A one-shot sound of `seconds` of a quiet saw.
TSound Saw(double seconds) {
  TAudioSample sample = CreateAudioSample(static_cast<int>(seconds * 44100), 44100, SF_MONO16LE);
  if (!sample) return nullptr;
  for (int i = 0; i < sample->length; i++) sample->samples[i] = static_cast<int16_t>(i % 400);
  return LoadSound(sample);
}

// Whether `channel` plays out within `limit`.
bool PlaysOut(const TChannel& channel, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (ChannelPlaying(channel) != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

class SdlAudioMemory : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override {
    countednew::counts = nullptr;
    EndAudio();
  }
};

// Notes started, played out and stopped over a second and a half of callbacks (more than a hundred):
// the device's thread asks for no memory.
TEST_F(SdlAudioMemory, TheDeviceThreadTakesNoMemoryWhileNotesPlay) {
  TSound shortNote = Saw(0.05);
  TSound longNote = Saw(1.5);
  ASSERT_TRUE(shortNote && longNote);
  TChannel first = PlaySound(shortNote);  // the device opens: its thread starts
  ASSERT_TRUE(PlaysOut(first, std::chrono::seconds(5)));
  countednew::counts = OnAudioThread;
  const long long before = countednew::taken;
  TChannel held = PlaySound(longNote);
  for (int i = 0; i < 20; i++) {
    TChannel note = PlaySound(shortNote);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (i % 3 == 0) StopChannel(note);
  }
  ASSERT_TRUE(PlaysOut(held, std::chrono::seconds(10)));
  EXPECT_EQ(countednew::taken - before, 0);
}

// In a child process: the address space held to its size, and every byte the allocator still had below
// it taken. A note cued before sounds to its end, the device's thread mixing it all along; a note asked
// for now gets no channel, and the program only learns so.
TEST_F(SdlAudioMemory, ANoteSoundsToItsEndWithNoMemoryLeft) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
  auto underLimit = [] {
    TSound note = Saw(1.5);
    TChannel opened = PlaySound(Saw(0.05));  // the device and its thread, before the limit
    if (!note || !PlaysOut(opened, std::chrono::seconds(5))) std::_Exit(3);
    TChannel channel = CueSound(note);
    std::vector<void*> held;
    held.reserve(1 << 20);
    if (!HoldAddressSpace()) std::_Exit(4);
    // Every size, down to the smallest, so no bin of kept chunks is left.
    for (size_t bytes = 1 << 20; bytes >= 8; bytes = bytes > 2048 ? bytes / 2 : bytes - 8)
      while (held.size() < held.capacity())
        if (void* p = std::malloc(bytes))
          held.push_back(p);
        else
          break;
    ResumeChannel(channel);
    const bool played = PlaysOut(channel, std::chrono::seconds(10));
    const long long shortfalls = AudioMemoryShortfalls();
    const bool refused = !CueSound(note) && AudioMemoryShortfalls() == shortfalls + 1;
    std::fprintf(stderr, "played out: %s; a new note: %s\n", played ? "yes" : "no", refused ? "refused" : "made");
    EndAudio();
    std::_Exit(played && refused ? 0 : 1);
  };
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0), "played out: yes; a new note: refused");
}

// In a child process with the address space held to its size: a timer (the sequencer's, at 130 BPM)
// has no room for its thread's stack and is refused; it once threw, ending the program. With the
// limit lifted, a timer is made and ticks again.
TEST(SdlTimerMemory, ATimerWithNoRoomForItsThreadIsRefusedAndTheNextOneTicks) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
  auto underLimit = [] {
    // The event layer, before the limit; it runs on, so its thread's stack is not there to reuse.
    TTimer first = CreateTimer(130 / 15.0);
    if (!first) std::_Exit(3);
    if (!HoldAddressSpace()) std::_Exit(4);
    const bool refused = !CreateTimer(130 / 15.0);
    if (!LiftAddressSpace()) std::_Exit(5);
    StopTimer(first);
    TTimer again = CreateTimer(1000.0);
    bool ticked = false;
    for (int i = 0; again && !ticked && i < 100; i++) {
      WaitEvent();
      ticked = EventID() == EVENT_TIMERTICK;
    }
    StopTimer(again);
    std::fprintf(stderr, "under the limit: %s; after it: %s\n", refused ? "refused" : "made",
                 ticked ? "ticks" : "no ticks");
    std::_Exit(refused && ticked ? 0 : 1);
  };
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0), "under the limit: refused; after it: ticks");
}
