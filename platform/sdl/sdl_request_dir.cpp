// The desktop folder chooser, run as a child process: zenity or kdialog, whichever is installed.
// Returns "" when the user cancels, no chooser exists or the program is asked to end meanwhile.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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
// The longest answer a chooser can give: one folder path and the line break after it. Anything longer
// is no folder; it is not kept, so a chooser that writes without end costs no memory.
constexpr size_t kMaxAnswer = PATH_MAX + 1;

enum class Output { Open, Closed, TooLong };

// Takes what the child has written so far, without waiting, up to kMaxAnswer bytes.
Output ReadAvailable(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      if (static_cast<size_t>(n) > kMaxAnswer - out.size()) return Output::TooLong;
      out.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Output::Open : Output::Closed;
    }
  }
}

// True once the chooser has exited; it is left unreaped, so its id (which names its process group)
// cannot be given to another process meanwhile.
bool Exited(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) return errno != EINTR;
  return info.si_pid == pid;
}

// Waits for the chooser and reaps it; true when it exited with status 0.
bool Reap(pid_t pid) {
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends the chooser and everything it started (its process group): asked first, killed when the
// chooser does not go within the grace. Whatever of the group is left once the chooser has gone is
// killed with it, and only then is the chooser reaped: a group is signalled only while its leader's
// id is still held.
void EndChooser(pid_t pid) {
  kill(-pid, SIGTERM);
  for (int waited = 0; waited < kEndGraceMs && !Exited(pid); waited += kWatchMs) poll(nullptr, 0, kWatchMs);
  kill(-pid, SIGKILL);
  Reap(pid);
}

// Starts argv as the leader of a process group of its own, its standard output into `outFd`.
bool Spawn(const std::vector<std::string>& args, int outFd, int otherFd, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_addclose(&actions, otherFd);
  posix_spawn_file_actions_addclose(&actions, outFd);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // Also from this side, so the group exists whichever of the two runs first; once the child runs
  // the chooser this fails harmlessly (it made the group itself).
  setpgid(pid, pid);
  return true;
}

// Runs argv, returns its standard output when it exits with status 0. The chooser is modal, yet the
// window lives while it is open: it is drawn again when uncovered, takes no input, and a request to
// end the program ends the chooser at once (the request then reaches the main loop).
bool Run(const std::vector<std::string>& args, std::string& out) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return false;
  pid_t pid = 0;
  const bool started = Spawn(args, pipefd[1], pipefd[0], pid);
  close(pipefd[1]);
  if (!started) {
    close(pipefd[0]);
    return false;
  }
  fcntl(pipefd[0], F_SETFL, fcntl(pipefd[0], F_GETFL) | O_NONBLOCK);
  Output output = Output::Open;
  for (;;) {
    if (sdl_backend::TakeEventsWhileWaiting()) {
      close(pipefd[0]);
      EndChooser(pid);
      return false;
    }
    // The answer is complete once the child has exited, whoever else holds the pipe open. It is
    // reaped only below, after the last look at the window: input given once it is gone is the
    // program's again.
    if (output == Output::TooLong || Exited(pid)) break;
    if (output == Output::Open) {
      pollfd p{pipefd[0], POLLIN, 0};
      poll(&p, 1, kWatchMs);
      output = ReadAvailable(pipefd[0], out);
    } else {
      poll(nullptr, 0, kWatchMs);
    }
  }
  if (output == Output::Open) output = ReadAvailable(pipefd[0], out);
  close(pipefd[0]);
  // More than a folder path, from the chooser or from something it left writing: no answer, and
  // whatever is still writing is ended.
  if (output == Output::TooLong) EndChooser(pid);
  // Input given to the window in the last moments of the chooser is dropped too; a request to end
  // the program stays for the main loop.
  sdl_backend::TakeEventsWhileWaiting();
  return output != Output::TooLong && Reap(pid);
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
  // The chooser ends its answer with one line break; anything before it is the folder's name.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  if (FileType(out) != 2) return "";
  return out;
}
