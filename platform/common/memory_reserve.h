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
// A buffer for the user's data no larger than this (a short voice; a preview, which reads no more of a
// file's start than 2^20 stereo 16-bit frames) may use the room of a released reserve down to
// kMemoryLowRoom, so a preview still sounds under a limit held where it is; a larger one leaves the
// reserve's room whole (MemoryRoomFor).
constexpr long long kMemorySmallBytes = 4 * kMemoryMiB;

// Bytes that may still be mapped under the address-space limit (LLONG_MAX when there is none), the
// reserve counted as mapped while it is held.
long long AddressRoom();
// From now on AddressRoom is `bytes` less the reserve while it is held, as if the limit left that much
// beside everything else the program maps; -1 asks the system again (headless::SetAddressRoom).
void SetAddressRoomForTests(long long bytes);

}  // namespace platform_internal
