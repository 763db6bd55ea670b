// The memory reserve: address space held from the start, given back at a shortfall or when the room
// left under the address-space limit runs low, and taken back only with room to spare beside it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "address_space.h"
#include "common/memory_reserve.h"
#include "headless.h"
#include "platform.h"

namespace {

using platform_internal::kMemoryLowRoom;
using platform_internal::kMemoryReserveBytes;
using platform_internal::kMemorySpareRoom;
constexpr long long kMiB = platform_internal::kMemoryMiB;

class MemoryReserve : public ::testing::Test {
 protected:
  void SetUp() override { MemoryReserveStart(); }
  void TearDown() override {
    headless::SetAddressRoom(-1);
    MemoryReserveStart();
  }
  // The reserve held or released, as the case starts.
  static void Make(bool held) {
    MemoryReserveStart();
    if (!held) MemoryReserveRelease();
  }
};

// The reserve is address space the program holds: mapped while held, all of it given back at a
// release, and only once.
TEST_F(MemoryReserve, HeldItIsMappedAndAReleaseGivesItAllBackOnce) {
  ASSERT_TRUE(MemoryReserveHeld());
  const long long held = VmSizeBytes();
  EXPECT_TRUE(MemoryReserveRelease());
  EXPECT_FALSE(MemoryReserveHeld());
  EXPECT_EQ(held - VmSizeBytes(), kMemoryReserveBytes);
  EXPECT_FALSE(MemoryReserveRelease());
  MemoryReserveStart();
  EXPECT_TRUE(MemoryReserveHeld());
  EXPECT_EQ(VmSizeBytes(), held);
}

// What a check does with the room the limit leaves beside everything but the reserve: a held reserve
// goes when the room runs low; a released one comes back only with room to spare beside it, and at
// once where there is no limit.
TEST_F(MemoryReserve, ACheckReleasesAtLowRoomAndTakesBackOnlyWithRoomToSpare) {
  struct Case {
    const char* name;
    bool held;
    long long room;
    bool heldAfter;
  } cases[] = {
      {"held, room left to draw in", true, kMemoryReserveBytes + kMemoryLowRoom, true},
      {"held, the room runs low", true, kMemoryReserveBytes + kMemoryLowRoom - 1, false},
      {"held, no room at all", true, 0, false},
      {"released, room for it but none to spare", false, kMemoryReserveBytes + kMemorySpareRoom - 1, false},
      {"released, room to spare", false, kMemoryReserveBytes + kMemorySpareRoom, true},
      {"released, no limit", false, LLONG_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::SetAddressRoom(-1);
    Make(c.held);
    headless::SetAddressRoom(c.room);
    MemoryReserveCheck();
    EXPECT_EQ(MemoryReserveHeld(), c.heldAfter);
    // A second look at the same room changes nothing more.
    MemoryReserveCheck();
    EXPECT_EQ(MemoryReserveHeld(), c.heldAfter);
  }
}

// Where a buffer for the user's data may be made: only where it leaves the reserve's room and the low
// room under the limit, whether the reserve is still held or has gone (its room is the same); a buffer
// no larger than a preview's may take a released reserve's room down to the low room. Without a limit
// anything is made.
TEST_F(MemoryReserve, ABufferForTheUsersDataLeavesTheReservesRoomAndTheLowRoom) {
  constexpr long long kSmall = platform_internal::kMemorySmallBytes;
  constexpr long long kBoth = kMemoryReserveBytes + kMemoryLowRoom;
  struct Case {
    const char* name;
    long long room;  // beside everything but the reserve
    long long bytes;
    bool made;
  } cases[] = {
      {"a voice that leaves both", kBoth + 20 * kMiB, 20 * kMiB, true},
      {"a byte more eats into the low room", kBoth + 20 * kMiB, 20 * kMiB + 1, false},
      {"the limit held where it is: five minutes of stereo", kMemoryReserveBytes, 53 * kMiB, false},
      {"the limit held where it is: a preview's start of a file", kMemoryReserveBytes, kSmall, true},
      {"a small buffer down to the low room", kMemoryLowRoom + kSmall, kSmall, true},
      {"a small buffer past it", kMemoryLowRoom + kSmall - 1, kSmall, false},
      {"a byte over small leaves the reserve's room whole", kBoth + kSmall, kSmall + 1, false},
      {"no limit", LLONG_MAX, 1LL << 40, true},
  };
  for (const Case& c : cases) {
    for (bool held : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (held ? ", reserve held" : ", reserve released"));
      headless::SetAddressRoom(-1);
      Make(held);
      headless::SetAddressRoom(c.room);
      EXPECT_EQ(MemoryRoomFor(c.bytes), c.made);
      EXPECT_EQ(MemoryReserveHeld(), held) << "asking changes nothing";
    }
  }
}

// The sample calls ask before they take, and where the room is not there give Null, counted as a
// shortfall, with the sample as it was: a voice made, the copy a sample gets while a sound keeps its
// data, an 8-bit sample's sound, and a file read. Given the room, each is made.
TEST_F(MemoryReserve, TheSampleCallsTakeOnlyTheRoomTheyMay) {
  constexpr int kFrames = 3 * 1024 * 1024;  // 6 MB of mono 16-bit, 3 MB of 8-bit
  constexpr long long kBoth = kMemoryReserveBytes + kMemoryLowRoom;
  char folder[] = "/tmp/corvane_room_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string wav = std::string(folder) + "/voice.wav";
  {
    std::ofstream f(wav, std::ios::binary);
    const uint32_t data = 2u * kFrames;
    const uint32_t header[] = {0x46464952, 36 + data, 0x45564157, 0x20746d66, 16,  0x00010001,
                               44100,      88200,     0x00100002, 0x61746164, data};
    f.write(reinterpret_cast<const char*>(header), sizeof header);
    f.write(std::string(data, '\x01').data(), data);
  }
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "reserve held" : "reserve released");
    auto refused = [&](long long room, const std::function<bool()>& made) {
      headless::SetAddressRoom(-1);
      Make(held);
      headless::SetAddressRoom(room);
      const long long before = AudioMemoryShortfalls();
      const bool was = made();
      return !was && AudioMemoryShortfalls() == before + 1;
    };
    TAudioSample voice;
    auto makeVoice = [&] { return (voice = CreateAudioSample(kFrames, 44100, SF_MONO16LE)) != nullptr; };
    EXPECT_TRUE(refused(kBoth + 2LL * kFrames - 1, makeVoice));
    EXPECT_FALSE(refused(kBoth + 2LL * kFrames, makeVoice));
    ASSERT_TRUE(voice);

    TSound sound = LoadSound(voice);
    ASSERT_TRUE(sound);
    int16_t* shared = voice->samples;
    EXPECT_TRUE(refused(kBoth + 2LL * kFrames - 1, [&] { return OwnSamples(voice) != nullptr; }));
    EXPECT_EQ(voice->samples, shared);
    EXPECT_FALSE(refused(kBoth + 2LL * kFrames, [&] { return OwnSamples(voice) != nullptr; }));
    EXPECT_NE(voice->samples, shared);

    headless::SetAddressRoom(-1);
    TAudioSample bytes = CreateAudioSample(kFrames, 44100, SF_MONO8);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(refused(kBoth + 2LL * kFrames - 1, [&] { return LoadSound(bytes) != nullptr; }));
    EXPECT_FALSE(refused(kBoth + 2LL * kFrames, [&] { return LoadSound(bytes) != nullptr; }));

    TAudioSample read;
    auto load = [&] { return (read = LoadAudioSample(wav)) != nullptr; };
    EXPECT_TRUE(refused(kBoth + 2LL * kFrames - 1, load));
    EXPECT_FALSE(refused(kBoth + 2LL * kFrames, load));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->length, kFrames);
  }
  std::filesystem::remove_all(folder);
}

// Not freed by the compiler's reasoning: an allocation that is only deleted may be left out.
char* volatile kept = nullptr;

// In a child process, under a real limit on the address space (set as prlimit sets it from outside),
// the room is read from the system at each check: the reserve stays with room to draw in, goes when
// the room runs low, stays away without room to spare and comes back with it. With the limit held at
// the size mapped now, the first operator new that finds no memory gets it from the reserve; one
// larger than the reserve still fails, as it did.
TEST(MemoryReserveUnderALimit, TheRoomIsTheSystemsAndAFailedNewTakesTheReserve) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
  auto underLimit = [] {
    const char* answer[2] = {"released", "held"};
    MemoryReserveStart();
    bool held[4] = {};
    // A MiB either way: the room moves a little as the test itself runs.
    const long long rooms[4] = {kMemoryLowRoom + kMiB, kMemoryLowRoom - kMiB,
                                kMemoryReserveBytes + kMemorySpareRoom - kMiB,
                                kMemoryReserveBytes + kMemorySpareRoom + kMiB};
    for (int i = 0; i < 4; i++) {
      if (!HoldAddressSpace(rooms[i])) std::_Exit(4);
      MemoryReserveCheck();
      held[i] = MemoryReserveHeld();
    }
    if (!HoldAddressSpace()) std::_Exit(4);
    bool made = false, refused = false;
    try {
      kept = new char[16 * kMiB];
      made = true;
    } catch (const std::bad_alloc&) {
    }
    const bool heldAfterNew = MemoryReserveHeld();
    try {
      kept = new char[kMemoryReserveBytes + 16 * kMiB];
    } catch (const std::bad_alloc&) {
      refused = true;
    }
    LiftAddressSpace();
    std::fprintf(stderr,
                 "room to draw in: %s; low room: %s; no room to spare: %s; room to spare: %s\n"
                 "a new with no room: %s, reserve %s; a new beyond it: %s\n",
                 answer[held[0]], answer[held[1]], answer[held[2]], answer[held[3]], made ? "made" : "refused",
                 answer[heldAfterNew], refused ? "refused" : "made");
    std::_Exit(0);
  };
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0),
              "room to draw in: held; low room: released; no room to spare: released; room to spare: held\n"
              "a new with no room: made, reserve released; a new beyond it: refused");
}

}  // namespace
