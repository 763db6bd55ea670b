// The desktop folder chooser as the SDL backend runs it, with stand-in choosers (shell scripts named
// zenity, first on the PATH) and SDL's event queue without a window: the program's event thread waits
// for the chooser, yet takes no input meanwhile and ends it when the program is asked to end.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

void CloseTheWindow() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void Terminate() { kill(getpid(), SIGTERM); }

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
  struct Case {
    const char* what;
    void (*ask)();
  };
  const Case cases[] = {{"the window's close", CloseTheWindow}, {"SIGTERM", Terminate}};
  for (const Case& c : cases) {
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
