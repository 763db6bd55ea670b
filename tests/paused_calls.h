// Runs a piece of the program in a child process whose every call of a chosen set waits for a watcher
// (seccomp user notification), and does something here (swap a name, say) while the child waits at one
// of those calls, chosen by its number. Running a step with the pause at each call in turn shows what a
// change made at any moment does to it. The wait for the child is bounded: a step that blocks for good
// is ended and reported as hung, and never holds the test up.
#pragma once

#include <linux/seccomp.h>
#include <poll.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace pausedcalls {

struct Run {
  bool ran = false;      // the child was set up and reported
  bool hung = false;     // it gave no answer within the limit and was ended
  long long result = 0;  // what the step gave
  int calls = 0;         // the watched calls the step made
};

namespace detail {

// Waits until `fd` can be read, or end of file, up to `deadline`; false when the time ran out.
inline bool ReadableBy(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace detail

// Runs `step` in a child process (after `prepare` there, which may fail it, such as by becoming another
// user) with every call named in `watched` waiting for a watcher thread; at the step's watched call
// number `at` (none for -1) `pause` runs here before the call goes on. A child that has not answered
// within `limitMs` of its start is killed and the run reported as hung.
inline Run RunPausedAt(const std::vector<const char*>& watched, int at, const std::function<bool()>& prepare,
                       const std::function<long long()>& step, const std::function<void()>& pause,
                       int limitMs = 20000) {
  int paused[2], go[2], result[2];
  if (pipe(paused) != 0) return {};
  if (pipe(go) != 0) {
    close(paused[0]);
    close(paused[1]);
    return {};
  }
  if (pipe(result) != 0) {
    for (int fd : {paused[0], paused[1], go[0], go[1]}) close(fd);
    return {};
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(paused[0]);
    close(go[1]);
    close(result[0]);
    if (prepare && !prepare()) std::_Exit(2);
    // The watcher starts before the filter, which then holds for the stepping thread alone.
    int handOver[2];
    if (pipe(handOver) != 0) std::_Exit(2);
    std::atomic<int> calls{0};
    std::thread watcher([&] {
      int fd = -1;
      if (read(handOver[0], &fd, sizeof fd) != sizeof fd || fd < 0) return;
      seccomp_notif* req = nullptr;
      seccomp_notif_resp* resp = nullptr;
      if (seccomp_notify_alloc(&req, &resp) != 0) std::_Exit(2);
      for (;;) {
        std::memset(req, 0, sizeof *req);  // the kernel takes only a cleared request
        if (seccomp_notify_receive(fd, req) != 0) {
          if (errno == EINTR || errno == ENOENT) continue;
          return;
        }
        if (calls++ == at) {
          char b = 's';
          if (write(paused[1], &b, 1) != 1) std::_Exit(2);
          (void)!read(go[0], &b, 1);  // the test closes it once it has done its part
        }
        resp->id = req->id;
        resp->val = 0;
        resp->error = 0;
        resp->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        seccomp_notify_respond(fd, resp);
      }
    });
    watcher.detach();
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    bool ok = ctx != nullptr;
    for (const char* name : watched) {
      const int call = seccomp_syscall_resolve_name(name);
      if (ok && call != __NR_SCMP_ERROR) ok = seccomp_rule_add(ctx, SCMP_ACT_NOTIFY, call, 0) == 0;
    }
    ok = ok && seccomp_load(ctx) == 0;
    const int fd = ok ? seccomp_notify_fd(ctx) : -1;
    if (fd < 0 || write(handOver[1], &fd, sizeof fd) != sizeof fd) std::_Exit(3);
    const long long got = step();
    const long long report[2] = {got, calls.load()};
    std::_Exit(write(result[1], report, sizeof report) == sizeof report ? 0 : 2);
  }
  close(paused[1]);
  close(go[0]);
  close(result[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // The child reaches the call and says so, or ends first (end of file) without reaching it.
  char b;
  bool answered = pid > 0 && detail::ReadableBy(paused[0], deadline);
  if (answered && read(paused[0], &b, 1) == 1) pause();
  close(go[1]);
  long long report[2] = {};
  answered = answered && detail::ReadableBy(result[0], deadline);
  const bool reported = answered && read(result[0], report, sizeof report) == sizeof report;
  close(paused[0]);
  close(result[0]);
  Run run;
  if (pid > 0 && !answered) {
    kill(pid, SIGKILL);
    run.hung = true;
  }
  int status = 0;
  const bool ended = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.ran = reported && ended;
  run.result = report[0];
  run.calls = static_cast<int>(report[1]);
  return run;
}

}  // namespace pausedcalls
