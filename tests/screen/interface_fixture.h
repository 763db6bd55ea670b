// Interface state for tests that drive controls directly: engine and interface globals as a fresh
// start leaves them, control page 7 on screen, and a small made-up control table the tests fill
// themselves. TearDown puts the globals back, because other suites may run in the same process.
#pragma once

#include <gtest/gtest.h>

#include "engine/sample.h"
#include "engine/song.h"
#include "fresh_state.h"
#include "headless.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"

class InterfaceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SongModuleInit();
    FreshInterfaceState();
    UICurrentPage = 7;
    UISubPages[7] = 0;
  }
  void TearDown() override { FreshInterfaceState(); }

  // Appends an enabled control without a range (n_Min = n_Max = -1) and no rectangle to `page`, and
  // returns its index. Pages must be filled in ascending order, as the real table is.
  static int AppendControl(int page, int kind, int ref) {
    int i = UIControlCount++;
    if (UIPageStart[page] < 0) UIPageStart[page] = i;
    UIPageEnd[page] = i - UIPageStart[page];
    TControl& c = UIPageData[i];
    c = TControl();
    c.PageRef = page;
    c.Control = kind;
    c.Ref = ref;
    c.ControlRef = i;
    c.Enabled = 1;
    c.n_Min = -1;
    c.n_Max = -1;
    return i;
  }
};
