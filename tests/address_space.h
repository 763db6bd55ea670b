// A real limit on a test process's address space (RLIMIT_AS), held as `prlimit --as` holds it from
// outside: at the size the process maps now, or that much more. The limit stays with the process, so
// it is set only in a child (EXPECT_EXIT). The sanitizers reserve terabytes of address space at start:
// no such limit can be set under them.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The bytes this process maps now (VmSize). Read into a buffer on the stack: a look that took memory
// of its own could grow the heap and give it back, and so change what it measures.
inline long long VmSizeBytes() {
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[8192];
  size_t have = 0;
  for (ssize_t n; have < sizeof text - 1 && (n = read(fd, text + have, sizeof text - 1 - have)) > 0;)
    have += static_cast<size_t>(n);
  close(fd);
  text[have] = '\0';
  const char* line = std::strstr(text, "\nVmSize:");
  return line ? std::atoll(line + 8) * 1024 : 0;
}

// Sets the soft limit to the size mapped now plus `room` bytes; false when it cannot be set.
inline bool HoldAddressSpace(long long room = 0) {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
  limit.rlim_cur = static_cast<rlim_t>(VmSizeBytes() + room);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

// The soft limit back at the hard one (no limit, unless one was set from outside).
inline bool LiftAddressSpace() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
  limit.rlim_cur = limit.rlim_max;
  return setrlimit(RLIMIT_AS, &limit) == 0;
}
