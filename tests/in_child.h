// Runs a piece of a test in a child process that is ended if it has not finished in time: a step that
// waits on a pipe for good shows as blocked, instead of holding the tests up. The child may change
// what the process holds (its working folder, say) without touching the test's own.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace inchild {

// Whether `body` finished within `seconds` without a failed expectation (those are printed by the
// child), and why not.
inline ::testing::AssertionResult Finishes(const std::function<void()>& body, unsigned seconds = 20) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    body();
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "no child";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return ::testing::AssertionFailure() << "blocked for " << seconds << " s";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "failed in the child";
  return ::testing::AssertionSuccess();
}

}  // namespace inchild
