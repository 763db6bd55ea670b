// The whole program on the headless platform: what it prints, the window it opens, the stored
// settings it applies and the settings file it leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/corvane.h"
#include "app/ini_files.h"
#include "app/screen_pages.h"
#include "headless.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "settings_folder.h"

namespace {

namespace fs = std::filesystem;

class Startup : public SettingsFolder {
 protected:
  void SetUp() override {
    SettingsFolder::SetUp();
    AppQuit = 0;  // lets the whole binary run in one process too
  }
  void WriteSettings(const std::string& bytes) const {
    std::ofstream(folder_ + "/corvane.ini", std::ios::binary) << bytes;
  }
  std::string ReadSettings() const {
    std::ifstream in(folder_ + "/corvane.ini", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Runs the program to its end and returns what it printed.
  static std::string Run() {
    testing::internal::CaptureStdout();
    CorvaneRun();
    return testing::internal::GetCapturedStdout();
  }
  static std::string Canonical(const std::string& current, const std::string& save, int r, int g, int b, int res) {
    return "[Folders]\r\nCurrent=\"" + current + "\"\r\nCurrentSave=\"" + save + "\"\r\n\r\n" +
           "[UIColour]\r\nBlue=\"" + std::to_string(b) + "\"\r\nGreen=\"" + std::to_string(g) + "\"\r\nRed=\"" +
           std::to_string(r) + "\"\r\n\r\n[UIScreen]\r\nResolution=\"" + std::to_string(res) + "\"\r\n";
  }
  static void ExpectColor(const TColor& c, int r, int g, int b) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
  }
};

TEST_F(Startup, WithoutSettingsFileStartsWithDefaultsAndWritesThem) {
  const std::string out = Run();
  EXPECT_EQ(out,
            "sample Setup\nsong Setup\nData Setup\ncontrols Setup\nread ini\nread ini:bad\n"
            "prog Main draw page\nprog Main event queue\n");
  EXPECT_TRUE(headless::WindowOpen());
  EXPECT_EQ(headless::WindowWidth(), 1024);
  EXPECT_EQ(headless::WindowHeight(), 720);
  EXPECT_EQ(headless::WindowTitle(), "Corvane Version 1.0");
  EXPECT_EQ(UIScreenRes, 2);
  ExpectColor(UICol, 0, 255, 0);
  ExpectColor(UIColLo, 0, 95, 0);
  ExpectColor(UIColMed, 0, 175, 0);
  ExpectColor(UIColHi, 40, 255, 40);
  EXPECT_EQ(UICurrentDir, CurrentDir());
  EXPECT_EQ(UICurrentSaveDir, CurrentDir());
  EXPECT_EQ(ReadSettings(), Canonical(CurrentDir(), CurrentDir(), 0, 255, 0, 2));
}

TEST_F(Startup, StoredSettingsAreAppliedAndExtrasDropped) {
  WriteSettings(
      "; my settings\r\n"
      "[Extra]\r\nfoo=\"bar\"\r\n"
      "[UIColour]\r\nRed=\"255\"\r\nGreen=\"128\"\r\nBlue=\"0\"\r\nAlpha=\"9\"\r\n"
      "[UIScreen]\r\nResolution=\"3\"\r\nFullscreen=\"1\"\r\n"
      "[Folders]\r\nCurrent=\"/music/in=out\"\r\nCurrentSave = /music/saved  \r\n");
  const std::string out = Run();
  EXPECT_NE(out.find("read ini\nread ini:ok\n"), std::string::npos) << out;
  EXPECT_EQ(headless::WindowWidth(), 1152);
  EXPECT_EQ(headless::WindowHeight(), 720);
  ExpectColor(UICol, 255, 128, 0);
  ExpectColor(UIColLo, 95, 0, 0);
  ExpectColor(UIColMed, 175, 48, 0);
  ExpectColor(UIColHi, 255, 168, 40);
  EXPECT_EQ(UICurrentDir, "/music/in=out");
  EXPECT_EQ(UICurrentSaveDir, "/music/saved");

  // The open and save pages show their folder; the colour page shows the stored colour.
  for (const auto& [page, folder] : {std::pair{5, "/music/in=out"}, std::pair{35, "/music/saved"}}) {
    SCOPED_TRACE(page);
    const int label = ControlFind(page, 31);
    const int list = ControlFind(page, 21);
    ASSERT_GE(label, 0);
    ASSERT_GE(list, 0);
    EXPECT_EQ(UIPageData[label].Text, std::string("Current Folder:") + folder);
    EXPECT_EQ(UIPageData[list].Text, folder);
  }
  const int preview = ControlFind(2, 30);
  const int red = ControlFind(2, 20);
  ASSERT_GE(preview, 0);
  ASSERT_GE(red, 0);
  EXPECT_EQ(UIPageData[preview].RCol, 255);
  EXPECT_EQ(UIPageData[preview].GCol, 128);
  EXPECT_EQ(UIPageData[preview].BCol, 0);
  EXPECT_EQ(UIPageData[red].n_Pos, 255);
  EXPECT_EQ(UIPageData[red + 1].Ref, 21);
  EXPECT_EQ(UIPageData[red + 1].n_Pos, 128);
  EXPECT_EQ(UIPageData[red + 2].Ref, 22);
  EXPECT_EQ(UIPageData[red + 2].n_Pos, 0);

  EXPECT_EQ(ReadSettings(), Canonical("/music/in=out", "/music/saved", 255, 128, 0, 3));
}

// Hand-edited values the program cannot use as they stand: colour channels outside 0..255 take the
// nearest end, and an empty folder is the default folder; what is written back is what was used.
TEST_F(Startup, ColoursOutsideTheRangeAreClampedAndEmptyFoldersMeanTheDefault) {
  struct Case {
    const char *red, *green, *blue;
    int r, g, b;
  };
  const Case cases[] = {
      {"99999999999", "-5", "256", 255, 0, 255},
      {"-99999999999", "255", "0", 0, 255, 0},
      {"300", "128abc", "-1", 255, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.red);
    WriteSettings(std::string("[UIColour]\r\nRed=\"") + c.red + "\"\r\nGreen=\"" + c.green + "\"\r\nBlue=\"" + c.blue +
                  "\"\r\n[Folders]\r\nCurrent=\"\"\r\nCurrentSave=\"\"\r\n");
    testing::internal::CaptureStdout();
    CorvaneStart();
    testing::internal::GetCapturedStdout();
    ExpectColor(UICol, c.r, c.g, c.b);
    const int preview = ControlFind(2, 30);
    const int red = ControlFind(2, 20);
    ASSERT_GE(preview, 0);
    ASSERT_GE(red, 0);
    EXPECT_EQ(UIPageData[preview].RCol, c.r);
    EXPECT_EQ(UIPageData[preview].GCol, c.g);
    EXPECT_EQ(UIPageData[preview].BCol, c.b);
    for (int k = 0; k < 3; k++) EXPECT_EQ(UIPageData[red + k].n_Pos, (std::array{c.r, c.g, c.b}[k]));
    EXPECT_EQ(UICurrentDir, CurrentDir());
    EXPECT_EQ(UICurrentSaveDir, CurrentDir());
    EXPECT_EQ(UIPageData[ControlFind(5, 31)].Text, "Current Folder:" + CurrentDir());
    CorvaneStop();
    EXPECT_EQ(ReadSettings(), Canonical(CurrentDir(), CurrentDir(), c.r, c.g, c.b, 2));
  }
}

// Files from other editors: a byte-order mark before the first section, CR-only line ends.
TEST_F(Startup, SettingsFromOtherEditorsAreApplied) {
  for (const std::string eol : {"\r", "\n", "\r\n"}) {
    SCOPED_TRACE(eol == "\r" ? "CR" : eol == "\n" ? "LF" : "CR LF");
    WriteSettings("\xEF\xBB\xBF[UIScreen]" + eol + "Resolution=\"4\"" + eol + "[UIColour]" + eol + "Red=\"1\"" + eol +
                  "Green=\"2\"" + eol + "Blue=\"3\"" + eol + "[Folders]" + eol + "Current=\"/m/in\"" + eol +
                  "CurrentSave=\"/m/out\"" + eol);
    Run();
    EXPECT_EQ(headless::WindowWidth(), 1280);
    ExpectColor(UICol, 1, 2, 3);
    EXPECT_EQ(ReadSettings(), Canonical("/m/in", "/m/out", 1, 2, 3, 4));
  }
}

// With no window to open (no display, no OpenGL) the program says why on standard error and ends
// with a failure status instead of running on unseen; the settings file is left as it was.
TEST_F(Startup, NoWindowEndsWithTheReason) {
  WriteSettings("[UIScreen]\r\nResolution=\"4\"\r\n");
  headless::FailGraphics("no display could be reached");
  // What the child prints on the way goes nowhere: a capture taken in it would never be released, since
  // the child exits inside the run, and would leave its file behind.
  EXPECT_EXIT(
      {
        std::freopen("/dev/null", "w", stdout);
        CorvaneRun();
      },
      testing::ExitedWithCode(1), "Corvane cannot open its window: no display could be reached");
  EXPECT_EQ(ReadSettings(), "[UIScreen]\r\nResolution=\"4\"\r\n");
}

struct ResolutionCase {
  const char* stored;  // nullptr: no such key
  int width, height, written;
};
void PrintTo(const ResolutionCase& c, std::ostream* os) {
  *os << "Resolution " << (c.stored ? std::string("\"") + c.stored + "\"" : std::string("missing"));
}

class StoredResolution : public Startup, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(StoredResolution, OpensTheWindowAndWritesTheSizeBack) {
  const ResolutionCase& c = GetParam();
  WriteSettings(c.stored ? std::string("[UIScreen]\r\nResolution=\"") + c.stored + "\"\r\n" : "");
  Run();
  EXPECT_EQ(headless::WindowWidth(), c.width);
  EXPECT_EQ(headless::WindowHeight(), c.height);
  EXPECT_EQ(UIScreenRes, c.written);
  EXPECT_EQ(ReadSettings(), Canonical(CurrentDir(), CurrentDir(), 0, 255, 0, c.written));
}

INSTANTIATE_TEST_SUITE_P(, StoredResolution,
                         ::testing::Values(ResolutionCase{"1", 800, 600, 1}, ResolutionCase{"2", 1024, 720, 2},
                                           ResolutionCase{"5", 1280, 1024, 5}, ResolutionCase{"7", 1680, 1050, 7},
                                           ResolutionCase{"0", 1024, 720, 2}, ResolutionCase{"8", 1024, 720, 2},
                                           ResolutionCase{"-1", 1024, 720, 2}, ResolutionCase{"big", 1024, 720, 2},
                                           ResolutionCase{"", 1024, 720, 2}, ResolutionCase{nullptr, 1024, 720, 2}));

TEST_F(Startup, RunsInStagesAndSavesWhatChangedOnTheWay) {
  testing::internal::CaptureStdout();
  CorvaneStart();
  ProgMain();  // nothing queued: the Home page is shown and the loop ends at the idle terminate
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(AppQuit, 1);

  AppQuit = 0;
  headless::PushKey(112);
  headless::PushMouseDown(100, 100, 3);
  headless::PushMouseUp(100, 100, 3);
  headless::PushMouseMove(200, 200);
  headless::PushEvent(EVENT_TIMERTICK);
  headless::PushEvent(0x202, 112);  // key up
  headless::PushEvent(EVENT_APPTERMINATE);
  headless::PushKey(113);
  ProgEventLoop();
  EXPECT_EQ(AppQuit, 1);
  EXPECT_EQ(headless::PendingEvents(), 1u) << "the loop ends at the terminate event";

  AppQuit = 0;
  ProgEventLoop();
  EXPECT_EQ(headless::PendingEvents(), 0u);

  UISetWindowColor(255, 0, 128);  // as the colour page does
  CorvaneStop();
  EXPECT_EQ(ReadSettings(), Canonical(CurrentDir(), CurrentDir(), 255, 0, 128, 2));
}

TEST(InterfaceShades, DerivedFromTheBaseColour) {
  struct Case {
    int r, g, b;
    int lo[3], med[3], hi[3];
  };
  const Case cases[] = {
      {0, 255, 0, {0, 95, 0}, {0, 175, 0}, {40, 255, 40}},
      {0, 0, 0, {0, 0, 0}, {0, 0, 0}, {40, 40, 40}},
      {255, 255, 255, {95, 95, 95}, {175, 175, 175}, {255, 255, 255}},
      {300, -20, 100, {140, 0, 0}, {220, 0, 20}, {255, 20, 140}},
      {2147483647, -2147483647 - 1, 0, {255, 0, 0}, {255, 0, 0}, {255, 0, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    UISetWindowColor(c.r, c.g, c.b);
    EXPECT_EQ(UICol.r, c.r);  // the base is kept as given
    EXPECT_EQ(UICol.g, c.g);
    EXPECT_EQ(UICol.b, c.b);
    const auto rgb = [](const TColor& col) { return std::array<int, 3>{col.r, col.g, col.b}; };
    EXPECT_EQ(rgb(UIColLo), (std::array<int, 3>{c.lo[0], c.lo[1], c.lo[2]}));
    EXPECT_EQ(rgb(UIColMed), (std::array<int, 3>{c.med[0], c.med[1], c.med[2]}));
    EXPECT_EQ(rgb(UIColHi), (std::array<int, 3>{c.hi[0], c.hi[1], c.hi[2]}));
  }
}

// Every window size of the screen page, through the path start-up takes.
TEST(WindowLayout, ValuesFollowEachOfTheSevenSizes) {
  struct Case {
    int res, width, height, width10, rowStart;
  };
  const Case cases[] = {
      {1, 800, 600, 78, 540},    {2, 1024, 720, 100, 660}, {3, 1152, 720, 113, 660},  {4, 1280, 800, 126, 740},
      {5, 1280, 1024, 126, 964}, {6, 1440, 900, 142, 840}, {7, 1680, 1050, 166, 990},
  };
  headless::Reset();
  int opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.res);
    EndGraphics();
    SetBlend(1);
    UISetScreen(c.res);
    ++opened;
    EXPECT_EQ(UIWidth, c.width);
    EXPECT_EQ(UIHeight, c.height);
    EXPECT_EQ(UIWidth10, c.width10);
    EXPECT_EQ(UIRowStart, c.rowStart);
    EXPECT_EQ(UIPageYStart, 67);
    EXPECT_EQ(UIWidthIndent, 10);
    EXPECT_EQ(UIRowHeight, 30);
    EXPECT_EQ(headless::WindowWidth(), c.width);
    EXPECT_EQ(headless::WindowHeight(), c.height);
    EXPECT_EQ(headless::GraphicsOpenCount(), opened);
    // Drawing blends by source alpha from the start.
    headless::ClearDrawCalls();
    DrawRect(0, 0, 1, 1);
    ASSERT_FALSE(headless::DrawCalls().empty());
    EXPECT_EQ(headless::DrawCalls().back().blend, 3);
  }
}

// The main loop acts on key down, any mouse button's press, moves with the left button held, timer
// ticks and the terminate request; key-up, button-up, wheel and moves without a button change nothing.
TEST_F(Startup, MainLoopActsOnItsFiveEventsOnly) {
  struct Case {
    const char* name;
    void (*push)();
    int page;  // main page shown afterwards
  };
  // Column 2 of the upper menu row is main page 2; F2 is main page 1.
  static int x = 0, y = 0;
  const Case cases[] = {
      {"F2 key down", [] { headless::PushKey(113); }, 1},
      {"F2 key up", [] { headless::PushEvent(0x202, 113); }, 0},
      {"left press on a menu button", [] { headless::PushMouseDown(x, y, 1); }, 2},
      {"right press on a menu button", [] { headless::PushMouseDown(x, y, 2); }, 2},
      {"middle press on a menu button", [] { headless::PushMouseDown(x, y, 3); }, 2},
      {"button up on a menu button", [] { headless::PushMouseUp(x, y, 1); }, 0},
      {"wheel over a menu button",
       [] {
         headless::SetMouse(x, y);
         headless::PushEvent(0x403 + 0x1000, 1);
       },
       0},
      {"move onto a menu button", [] { headless::PushMouseMove(x, y); }, 0},
      {"timer tick while nothing plays", [] { headless::PushEvent(EVENT_TIMERTICK); }, 0},
      {"events behind the terminate request",
       [] {
         headless::PushEvent(EVENT_APPTERMINATE);
         headless::PushKey(113);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Reset();
    AppQuit = 0;
    testing::internal::CaptureStdout();
    CorvaneStart();
    ProgMain();  // the Home page; the loop ends at the idle terminate
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(UICurrentPage, 0);
    x = UIWidthIndent + 2 * UIWidth10 + UIWidth10 / 2;
    y = UIRowStart + UIRowHeight / 2;
    AppQuit = 0;
    c.push();
    ProgEventLoop();
    EXPECT_EQ(AppQuit, 1);
    EXPECT_EQ(UICurrentPage, c.page);
    CorvaneStop();
  }
}

}  // namespace
