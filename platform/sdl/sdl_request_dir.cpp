// The desktop folder chooser, run as a child process: zenity or kdialog, whichever is installed.
// Returns "" when the user cancels, no chooser exists or the program is asked to end meanwhile.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform.h"
#include "sdl_internal.h"

extern char** environ;

namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string full = dir + "/" + program;
    if (access(full.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// How often the window is looked after while the chooser is open: the latency of a redraw after the
// window is uncovered, and of the end of the chooser once the program is asked to end.
constexpr int kWatchMs = 20;
// A chooser asked to end gets this long before it is killed.
constexpr int kEndGraceMs = 1000;

// Takes what the child has written so far, without waiting; false once its end of the pipe is closed.
bool ReadAvailable(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
}

// Ends the child: asked first, killed when it does not go.
void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  for (int waited = 0; waited < kEndGraceMs; waited += kWatchMs) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    poll(nullptr, 0, kWatchMs);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Runs argv, returns its standard output when it exits with status 0. The chooser is modal, yet the
// window lives while it is open: it is drawn again when uncovered, takes no input, and a request to
// end the program ends the chooser at once (the request then reaches the main loop).
bool Run(const std::vector<std::string>& args, std::string& out) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addclose(&actions, pipefd[1]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return false;
  }
  fcntl(pipefd[0], F_SETFL, fcntl(pipefd[0], F_GETFL) | O_NONBLOCK);
  bool open = true;
  for (;;) {
    if (sdl_backend::TakeEventsWhileWaiting()) {
      EndChild(pid);
      close(pipefd[0]);
      return false;
    }
    // The answer is complete once the child has exited, whoever else holds the pipe open. It is
    // reaped only below, after the last look at the window: input given once it is gone is the
    // program's again.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno != EINTR) break;
    if (info.si_pid == pid) break;
    if (open) {
      pollfd p{pipefd[0], POLLIN, 0};
      poll(&p, 1, kWatchMs);
      open = ReadAvailable(pipefd[0], out);
    } else {
      poll(nullptr, 0, kWatchMs);
    }
  }
  if (open) ReadAvailable(pipefd[0], out);
  close(pipefd[0]);
  // Input given to the window in the last moments of the chooser is dropped too; a request to end
  // the program stays for the main loop.
  sdl_backend::TakeEventsWhileWaiting();
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string RequestDir(const std::string& text, const std::string& initialFolder) {
  std::string start = initialFolder;
  if (!start.empty() && start.back() != '/') start += '/';
  std::vector<std::string> args;
  if (OnPath("zenity")) {
    args = {"zenity", "--file-selection", "--directory", "--title=" + text};
    if (!start.empty()) args.push_back("--filename=" + start);
  } else if (OnPath("kdialog")) {
    args = {"kdialog", "--getexistingdirectory", start.empty() ? "." : start, "--title", text};
  } else {
    return "";
  }
  std::string out;
  if (!Run(args, out)) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (FileType(out) != 2) return "";
  return out;
}
