// The whole program on the headless platform, driven by a scripted event queue: the module set-up and
// InitSetup run first, then a test's script is queued (it can read the control rectangles by then),
// then the Home page is shown and the main loop handles the queue until it runs dry. Later stages
// queue more events and run the loop again where it stopped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/corvane.h"
#include "app/ini_files.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"
#include "platform.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "settings_folder.h"

class ProgramRun : public SettingsFolder {
 protected:
  void SetUp() override {
    SettingsFolder::SetUp();
    AppQuit = 0;
  }

  // Starts the program at window size `res` (1 = 800 x 600) with `settings` as further lines of its
  // settings file, and runs `script`, which queues events.
  void Start(const std::function<void()>& script, int res = 1, const std::string& settings = "") {
    std::filesystem::path ini = folder_ + "/corvane.ini";
    FILE* f = fopen(ini.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f, "[UIScreen]\r\nResolution=\"%d\"\r\n%s", res, settings.c_str());
    fclose(f);
    testing::internal::CaptureStdout();
    CorvaneStart();
    if (script) script();
    ProgMain();
    testing::internal::GetCapturedStdout();
  }
  // Queues `script` and handles events until the queue is empty.
  static void Stage(const std::function<void()>& script) {
    if (script) script();
    AppQuit = 0;
    ProgEventLoop();
  }
  // Ends the program as closing the window does: the settings file is written.
  static void Finish() { CorvaneStop(); }

  // ---- scripting --------------------------------------------------------------------------------
  static void Key(int vk) { headless::PushKey(vk); }
  static void Keys(std::initializer_list<int> vks) {
    for (int vk : vks) headless::PushKey(vk);
  }
  static void Click(int x, int y) {
    headless::PushMouseDown(x, y);
    headless::PushMouseUp(x, y);
  }
  // A press in the middle of a control.
  static void ClickControl(int index) {
    const TControl& c = UIPageData[index];
    Click(c.X + c.Width / 2, c.Y + c.Height / 2);
  }
  static int Find(int page, int ref) {
    int i = ControlFind(page, ref);
    EXPECT_GE(i, 0) << "page " << page << " Ref " << ref;
    return i;
  }
  // Main page and sub-page that show control page `page`.
  static std::pair<int, int> Where(int page) {
    for (int m = 0; m < 10; m++)
      for (int s = 0; s < 10; s++)
        if (UIPageRef[m][s] == page && !UIPageSub[m][s].empty()) return {m, s};
    ADD_FAILURE() << "no entry shows control page " << page;
    return {0, 0};
  }
  // The keys that show control page `page`.
  static void GoTo(int page) {
    auto [m, s] = Where(page);
    const int mainKeys[10] = {112, 113, 114, 115, 116, 117, 118, 119, 80, 81};
    Key(mainKeys[m]);
    Key(49 + s);
  }
  static int ShownPage() {
    int sub = UISubPages[UICurrentPage] < 0 ? 0 : UISubPages[UICurrentPage];
    return UIPageRef[UICurrentPage][sub];
  }
  // Frames presented by `script` in a stage of its own.
  static int FlipsOf(const std::function<void()>& script) {
    const int before = headless::FlipCount();
    Stage(script);
    return headless::FlipCount() - before;
  }
  static int Cues() {
    int n = 0;
    for (const auto& c : headless::ChannelCalls()) n += c.kind == headless::ChannelCall::Cue ? 1 : 0;
    return n;
  }
  // The rates set on channels, in order.
  static std::vector<float> Rates() {
    std::vector<float> r;
    for (const auto& c : headless::ChannelCalls())
      if (c.kind == headless::ChannelCall::Rate) r.push_back(c.value);
    return r;
  }
  // A silent mono voice of `frames` frames in slot `voice`, its words counting up from 0.
  static void MakeVoice(int voice, int frames) {
    int keep = SampleCurrentVoice;
    SampleCurrentVoice = voice;
    SampleCreate("test", "test", frames);
    SampleCurrentVoice = keep;
    for (int i = 0; i < frames; i++) AudioPtr[voice][i] = static_cast<int16_t>(i);
  }
};
