// Painters of the voice and key views on the headless draw list: a fresh engine and interface at
// 800 x 600 in green (UICol (0,255,0), UIColLo (0,95,0), UIColMed (0,175,0), UIColHi (40,255,40)),
// voice slot 0 current, and the lines drawn picked out of the draw list.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/sample.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/layout.h"

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SampleSetup();
    DataModuleInit();
    UISetWindow(800, 600);
    DataSetup();
    UISetWindowColor(0, 255, 0);
    SampleCurrentVoice = 0;
    UICurrentSegment = 0;
    headless::ClearDrawCalls();
  }
  void TearDown() override {
    SampleSetup();
    SampleCurrentVoice = 0;
    UICurrentSegment = 0;
  }
  static std::vector<headless::DrawCall> Lines() {
    std::vector<headless::DrawCall> out;
    for (const headless::DrawCall& d : headless::DrawCalls())
      if (d.kind == headless::DrawCall::Line) out.push_back(d);
    return out;
  }
};
