// The sizes the memory reserve (platform.h, MemoryReserveStart) works with, and the room it sees.
#pragma once

namespace platform_internal {

constexpr long long kMemoryMiB = 1024 * 1024;
// What must still happen once memory has run out, with room to spare: under Mesa's software renderer
// a first tour of every page at the largest window took between 24 and 32 MB (the shaders compiled for
// the pages, the 3-D views' layer target, the step timer's thread stack).
constexpr long long kMemoryReserveBytes = 64 * kMemoryMiB;
// Less room than this left under the address-space limit and the reserve goes before the driver finds
// out: twice what the dearest frame of the largest window took for the moment it was drawn, with every
// page drawn before (between 12 and 16 MB).
constexpr long long kMemoryLowRoom = 32 * kMemoryMiB;
// Room beside the reserve without which it is not taken back: the release threshold twice over, so a
// reserve taken back is not released again by the next frame.
constexpr long long kMemorySpareRoom = 2 * kMemoryLowRoom;

// Bytes that may still be mapped under the address-space limit (LLONG_MAX when there is none), the
// reserve counted as mapped while it is held.
long long AddressRoom();
// From now on AddressRoom is `bytes` less the reserve while it is held, as if the limit left that much
// beside everything else the program maps; -1 asks the system again (headless::SetAddressRoom).
void SetAddressRoomForTests(long long bytes);

}  // namespace platform_internal
