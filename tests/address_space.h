// A real limit on a test process's address space (RLIMIT_AS), held as `prlimit --as` holds it from
// outside: at the size the process maps now, or that much more. The limit stays with the process, so
// it is set only in a child (EXPECT_EXIT). The sanitizers reserve terabytes of address space at start:
// no such limit can be set under them.
#pragma once

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The bytes this process maps now (VmSize).
inline long long VmSizeBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
  return 0;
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
