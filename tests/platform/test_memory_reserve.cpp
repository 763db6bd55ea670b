// The memory reserve: address space held from the start, given back at a shortfall or when the room
// left under the address-space limit runs low, and taken back only with room to spare beside it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <new>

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
