// The desktop folder chooser as the SDL backend runs it, with stand-in choosers (shell scripts named
// zenity, first on the PATH) and SDL's event queue without a window: the program's event thread waits
// for the chooser, yet takes no input meanwhile and ends it when the program is asked to end.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "large_files.h"
#include "platform.h"
#include "sdl/sdl_internal.h"

namespace {

class StandInChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane_chooser.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "/usr/bin:/bin";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    ASSERT_TRUE(sdl_backend::EnsureEvents());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    if (asker.joinable()) asker.join();
    setenv("PATH", oldPath.c_str(), 1);
    std::filesystem::remove_all(dir);
  }

  // Installs a chooser that runs `body` in sh, with $DIR naming this test's folder.
  void Chooser(const std::string& body) const {
    const std::string file = dir + "/zenity";
    std::ofstream(file) << "#!/bin/sh\nDIR='" << dir << "'\n" << body << "\n";
    chmod(file.c_str(), 0755);
  }

  // The number a chooser wrote into the file `name` of this test's folder, once it is there whole
  // (written to a second name and renamed); 0 while it is not.
  pid_t Written(const std::string& name) const {
    std::ifstream in(dir + "/" + name);
    long value = 0;
    return in >> value ? static_cast<pid_t>(value) : 0;
  }

  // Asks the program to end, from another thread, as soon as the chooser has written its pid.
  void AskToEndOnceOpen(void (*ask)()) {
    asker = std::thread([this, ask] {
      while (Written("pid") == 0) std::this_thread::yield();
      ask();
    });
  }

  std::string dir, oldPath;
  std::thread asker;
};

// Running, not only a zombie no one has reaped (this process is not the parent of them all).
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

// The processes of `group` that still run (its zombies left aside).
std::vector<pid_t> RunningIn(pid_t group) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(line.substr(end + 2));
    char state = 0;
    long parent = 0, pgrp = 0;
    if (rest >> state >> parent >> pgrp && pgrp == group && state != 'Z') found.push_back(std::stoi(name));
  }
  return found;
}

// True once none of `pids` runs and nothing runs in `group`: a process killed goes a moment after the
// signal is sent. Waits at most a few seconds for what would otherwise run on.
bool NothingLeft(const std::vector<pid_t>& pids, pid_t group) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    bool any = !RunningIn(group).empty();
    for (pid_t pid : pids) any = any || Alive(pid);
    if (!any) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void CloseTheWindow() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void Terminate() { kill(getpid(), SIGTERM); }

// The two ways an end is asked for while the chooser is open.
struct EndAsked {
  const char* what;
  void (*ask)();
};
const EndAsked kEndsAsked[] = {{"the window's close", CloseTheWindow}, {"SIGTERM", Terminate}};

constexpr const char* kWritePid = "echo $$ >\"$DIR/pid.new\"; mv \"$DIR/pid.new\" \"$DIR/pid\"";

TEST_F(StandInChooser, TheFolderAnsweredArrivesThoughSomethingTheChooserStartedStillHoldsItsOutput) {
  // A chooser that leaves a helper of its own running with its output: the answer is complete when
  // the chooser has exited.
  Chooser("sleep 60 & echo $! >\"$DIR/helper.new\"; mv \"$DIR/helper.new\" \"$DIR/helper\"; echo \"$DIR\"");
  EXPECT_EQ(RequestDir("Select a Folder", dir), dir);
  const pid_t helper = Written("helper");
  ASSERT_GT(helper, 0);
  EXPECT_TRUE(Alive(helper)) << "the answer waited for the helper to end";
  kill(helper, SIGKILL);
}

TEST_F(StandInChooser, AnEndAskedForWhileItIsOpenEndsTheChooserAndStillReachesTheEventLoop) {
  for (const EndAsked& c : kEndsAsked) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir + "/pid");
    std::filesystem::remove(dir + "/ended");
    // It would stay open for a minute; asked to end, it says so and goes.
    Chooser(std::string("trap 'kill $s; echo ended >\"$DIR/ended\"; exit 1' TERM\n") + kWritePid +
            "\nsleep 60 & s=$!\nwait $s");
    AskToEndOnceOpen(c.ask);
    EXPECT_EQ(RequestDir("Select a Folder", dir), "");
    asker.join();
    const pid_t chooser = Written("pid");
    ASSERT_GT(chooser, 0);
    EXPECT_FALSE(Alive(chooser)) << "the chooser outlived the wait";
    EXPECT_TRUE(std::filesystem::exists(dir + "/ended")) << "the chooser was not asked to end";
    EXPECT_EQ(WaitEvent(), EVENT_APPTERMINATE) << "the end asked for was lost";
  }
}

TEST_F(StandInChooser, AChooserThatIgnoresTheRequestToEndIsKilled) {
  Chooser(std::string("trap '' TERM\n") + kWritePid + "\nexec sleep 600");
  AskToEndOnceOpen(CloseTheWindow);
  EXPECT_EQ(RequestDir("Select a Folder", dir), "");
  const pid_t chooser = Written("pid");
  ASSERT_GT(chooser, 0);
  EXPECT_FALSE(Alive(chooser));
  EXPECT_EQ(WaitEvent(), EVENT_APPTERMINATE);
}

// Deaf to the request to end, and so is the child it started (an ignored signal stays ignored in a
// child): both are killed once the chooser's grace is over, nothing of its group runs on, and the
// request still reaches the event loop.
TEST_F(StandInChooser, AChooserDeafToTheEndIsKilledWithWhatItStarted) {
  for (const EndAsked& c : kEndsAsked) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir + "/pid");
    Chooser(
        std::string("trap '' TERM\nsleep 600 & echo $! >\"$DIR/child.new\"; mv \"$DIR/child.new\" \"$DIR/child\"\n") +
        kWritePid + "\nwait");
    AskToEndOnceOpen(c.ask);
    EXPECT_EQ(RequestDir("Select a Folder", dir), "");
    asker.join();
    const pid_t chooser = Written("pid");
    const pid_t child = Written("child");
    ASSERT_GT(chooser, 0);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(Alive(chooser));
    EXPECT_TRUE(NothingLeft({child}, chooser)) << "the chooser's child outlived it";
    if (Alive(child)) kill(child, SIGKILL);
    EXPECT_EQ(WaitEvent(), EVENT_APPTERMINATE);
  }
}

// Output without end, from the chooser or from a helper it leaves behind when it exits, is no answer: it
// is not kept (the program's memory stays as it was), and whatever writes it is ended. Should the
// program keep it, a watchdog ends the writer once 64 MB have come, so the test fails rather than the
// machine.
TEST_F(StandInChooser, OutputWithoutEndIsNoAnswerAndIsNotKept) {
  struct Case {
    const char* what;
    const char* body;  // writes the writer's pid to "writer"
  };
  const Case cases[] = {
      {"the chooser itself", "echo $$ >\"$DIR/writer\"\nexec yes \"$DIR\""},
      {"a helper left behind", "yes \"$DIR\" & echo $! >\"$DIR/writer\"\nexit 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir + "/writer");
    std::filesystem::remove(dir + "/pid");
    Chooser(std::string(kWritePid) + "\n" + c.body);
    const long long before = largefiles::ResidentMemory();
    ASSERT_GT(before, 0);
    std::atomic<bool> answered{false};
    long long most = before;
    std::thread watchdog([&] {
      while (!answered) {
        most = std::max(most, largefiles::ResidentMemory());
        if (most - before > (64 << 20)) {
          if (const pid_t writer = Written("writer")) kill(writer, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const std::string answer = RequestDir("Select a Folder", dir);
    answered = true;
    watchdog.join();
    EXPECT_EQ(answer, "");
    EXPECT_LT(most - before, 16 << 20) << "the output was kept";
    const pid_t chooser = Written("pid");
    const pid_t writer = Written("writer");
    ASSERT_GT(chooser, 0);
    ASSERT_GT(writer, 0);
    EXPECT_TRUE(NothingLeft({chooser, writer}, chooser)) << "the writer was not ended";
    if (Alive(writer)) kill(writer, SIGKILL);
  }
}

// Only the one line break the chooser ends its answer with is taken off: a folder whose own name ends
// in a line break (beside one without it), a carriage return or a blank, or holds quotes, is the
// folder answered.
TEST_F(StandInChooser, TheFolderAnsweredIsTakenByteForByte) {
  std::filesystem::create_directory(dir + "/a");
  struct Case {
    const char* what;
    std::string name;
    bool lineBreak;  // the chooser ends its answer with one (zenity and kdialog do)
  };
  const Case cases[] = {
      {"a plain name", "plain", true},
      {"a line break at the end of the name", "a\n", true},
      {"a carriage return at the end", "b\r", true},
      {"quotes and blanks", "q\"uo te \"", true},
      {"a blank at the end", "blank ", true},
      {"an answer without a line break", "bare", false},
  };
  Chooser("cat \"$DIR/answer\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir + "/" + c.name;
    std::filesystem::create_directory(folder);
    std::ofstream(dir + "/answer", std::ios::binary) << folder << (c.lineBreak ? "\n" : "");
    EXPECT_EQ(RequestDir("Select a Folder", dir), folder);
  }
}

TEST_F(StandInChooser, KeysAndClicksGivenWhileItIsOpenAreDroppedReleasesAndTicksAreKept) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  SDL_PushEvent(&key);
  ASSERT_EQ(PollEvent(), EVENT_KEYDOWN);
  ASSERT_EQ(KeyDown('A'), 1);

  // Given while the chooser is open: the held key's release, another key, a click and a timer tick.
  SDL_Event release = key;
  release.type = SDL_KEYUP;
  SDL_PushEvent(&release);
  SDL_Event other = key;
  other.key.keysym.sym = SDLK_z;
  other.key.keysym.scancode = SDL_SCANCODE_Z;
  SDL_PushEvent(&other);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&click);
  SDL_Event tick{};
  tick.type = sdl_backend::TickEventType();
  SDL_PushEvent(&tick);

  Chooser("exit 1");  // cancelled
  EXPECT_EQ(RequestDir("Select a Folder", dir), "");
  EXPECT_EQ(KeyDown('A'), 0) << "a key released while the chooser was open stays held";
  EXPECT_EQ(KeyDown('Z'), 0);
  EXPECT_EQ(MouseDown(1), 0);
  EXPECT_EQ(SDL_PeepEvents(&tick, 1, SDL_PEEKEVENT, tick.type, tick.type), 1) << "the tick was dropped";
  EXPECT_EQ(PollEvent(), 0) << "input given while the chooser was open is still queued";
}

}  // namespace
