// The memory reserve: address space mapped at start and never touched, so it costs no RAM but counts
// against the address-space limit (RLIMIT_AS) and the commit charge as memory the program holds. When
// memory runs out it goes back to the system, and what must still happen then (the driver drawing the
// frame, the page switch, the "Not enough memory" message) finds room. Mesa's software renderer, for
// one, does not survive a failed allocation.
#include "common/memory_reserve.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>

#include "platform.h"

namespace {

std::atomic<void*> reserve{nullptr};
bool started = false;
std::atomic<long long> roomForTests{-1};

void* Map(long long bytes) {
  void* p = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// Bytes mapped now: the first field of /proc/self/statm, in pages. Read without asking for memory,
// since it is asked when there may be none. -1 when it cannot be read.
long long MappedBytes() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[128];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  char* end = nullptr;
  const long long pages = std::strtoll(text, &end, 10);
  if (end == text || pages < 0) return -1;
  return pages * sysconf(_SC_PAGESIZE);
}

// The first operator new that finds no memory lets the reserve go and tries again; with the reserve
// gone already it fails as it would have without it.
void OutOfMemory() {
  if (!MemoryReserveRelease()) throw std::bad_alloc();
}

}  // namespace

namespace platform_internal {

long long AddressRoom() {
  const long long fake = roomForTests.load();
  if (fake >= 0) return fake - (MemoryReserveHeld() ? kMemoryReserveBytes : 0);
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return LLONG_MAX;
  const long long mapped = MappedBytes();
  if (mapped < 0) return LLONG_MAX;
  return static_cast<long long>(limit.rlim_cur) - mapped;
}

void SetAddressRoomForTests(long long bytes) { roomForTests = bytes; }

}  // namespace platform_internal

bool MemoryRoomFor(long long bytes) {
  using namespace platform_internal;
  const long long room = AddressRoom();
  if (room == LLONG_MAX) return true;
  // Asked after the room: a reserve let go of in between (the new handler, on another thread) is then
  // counted as mapped, which can refuse a buffer but never give it the reserve's room.
  const bool held = MemoryReserveHeld();
  // The room there would be with the reserve given back: whether it is held now or not, the same
  // allocation is made or refused.
  const long long free = room + (held ? kMemoryReserveBytes : 0);
  const long long keep = kMemoryLowRoom + (bytes > kMemorySmallBytes ? kMemoryReserveBytes : 0);
  return bytes <= free - keep;
}

void MemoryReserveStart() {
  started = true;
  std::set_new_handler(OutOfMemory);
  if (reserve.load() == nullptr) reserve = Map(platform_internal::kMemoryReserveBytes);
}

bool MemoryReserveRelease() {
  void* p = reserve.exchange(nullptr);
  if (p == nullptr) return false;
  munmap(p, static_cast<size_t>(platform_internal::kMemoryReserveBytes));
  return true;
}

bool MemoryReserveHeld() { return reserve.load() != nullptr; }

void MemoryReserveCheck() {
  using namespace platform_internal;
  if (!started) return;
  const long long room = AddressRoom();
  if (MemoryReserveHeld()) {
    if (room < kMemoryLowRoom) MemoryReserveRelease();
    return;
  }
  // Taken back at once under a limit held where it is, the reserve would leave no room at all: it
  // comes back only with room to spare beside it, and that spare is tried for too, so a system that
  // counts every mapping against what it may commit answers as well.
  if (room < kMemoryReserveBytes + kMemorySpareRoom) return;
  void* p = Map(kMemoryReserveBytes + kMemorySpareRoom);
  if (p == nullptr) return;
  munmap(static_cast<char*>(p) + kMemoryReserveBytes, static_cast<size_t>(kMemorySpareRoom));
  void* expected = nullptr;
  if (!reserve.compare_exchange_strong(expected, p)) munmap(p, static_cast<size_t>(kMemoryReserveBytes));
}
