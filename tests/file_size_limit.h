// A limit on the size of the files this process writes, for as long as the object lives: a write past
// it fails with "File too large" as a write to a full disk fails, for root too. SIGXFSZ, which would
// end the process at such a write, is ignored from then on.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  // Files may grow to `bytes`; 0 leaves the limit as it is.
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    if (bytes != 0) limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit holds.
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  bool set_ = false;
};
