// Counts the memory a test binary takes through operator new, for tests that some code takes none.
// Replaces the global operator new and delete: include it in exactly one source file of a binary.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace countednew {

// Allocations counted so far.
inline std::atomic<long long> taken{0};
// Which allocations count (asked on the allocating thread); none while it is null.
inline std::atomic<bool (*)()> counts{nullptr};

}  // namespace countednew

// Never inlined: the compiler would otherwise see free() meet what operator new returned.
[[gnu::noinline]] void* operator new(std::size_t bytes) {
  if (auto which = countednew::counts.load(); which != nullptr && which()) ++countednew::taken;
  for (;;) {
    if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
    // As the library's own does: a new handler (the memory reserve's) may make room for another try.
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
[[gnu::noinline]] void* operator new[](std::size_t bytes) { return operator new(bytes); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
