/*
 * Tests the headless platform in two ways. Each drawing call is recorded together with the colour,
 * alpha, line width, scale and blend in force when it was made, and the window can be closed and
 * opened again. Scripted mouse and key input changes the state that MouseDown, MouseX and KeyDown
 * report only once WaitEvent takes its event. Every test starts with headless::Reset, so neither
 * records nor queued events carry over from an earlier test.
 */
#include <gtest/gtest.h>
#include <vector>

#include "headless.h"

using headless::DrawCall;

TEST(HeadlessDraw, EveryCallIsRecordedWithTheStateItWasMadeIn) {
  headless::Reset();
  AppTitle = "Corvane Version 1.0";
  ASSERT_EQ(Graphics(800, 600, 0, 60, 0), 1);
  EXPECT_TRUE(headless::WindowOpen());
  EXPECT_EQ(headless::WindowTitle(), "Corvane Version 1.0");
  SetBlend(3);
  SetColor(300, -5, 128);  // clamped
  SetAlpha(0.5f);
  SetLineWidth(2.0f);
  DrawLine(1, 2, 3, 4, 0);
  SetScale(2.0f, 2.0f);
  DrawText("Hi", 10, 20);
  SetScale(1.0f, 1.0f);
  SetAlpha(1.0f);
  SetLineWidth(1.0f);
  DrawRect(5, 6, 7, 8);
  Plot(9, 9);
  glBegin(GL_TRIANGLES);
  glColor4b(-128, -128, -128, 0);
  glVertex2i(1, 2);
  glEnd();
  SetClsColor(1, 2, 3);
  Cls();
  Flip();

  const auto& calls = headless::DrawCalls();
  // calls[0] to calls[8] follow the drawing calls above in order, so setters such as SetScale and
  // SetAlpha make no records of their own; calls[1] comes straight after the line.
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls[0].kind, DrawCall::Line);
  // SetColor(300, -5, 128) comes out as 255, 0, 128: each component is held to 0..255.
  EXPECT_EQ(calls[0].r, 255);
  EXPECT_EQ(calls[0].g, 0);
  EXPECT_EQ(calls[0].b, 128);
  EXPECT_FLOAT_EQ(calls[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(calls[0].lineWidth, 2.0f);
  EXPECT_EQ(calls[0].blend, 3);
  // lastPixel holds DrawLine's fifth argument, which was 0 here.
  EXPECT_EQ(calls[0].lastPixel, 0);
  EXPECT_EQ(calls[1].kind, DrawCall::Text);
  EXPECT_EQ(calls[1].text, "Hi");
  EXPECT_FLOAT_EQ(calls[1].scaleX, 2.0f);
  EXPECT_EQ(calls[2].kind, DrawCall::Rect);
  EXPECT_FLOAT_EQ(calls[2].x2, 7.0f);
  EXPECT_FLOAT_EQ(calls[2].y2, 8.0f);
  EXPECT_EQ(calls[3].kind, DrawCall::Plot);
  EXPECT_EQ(calls[4].kind, DrawCall::TriBegin);
  EXPECT_EQ(calls[5].kind, DrawCall::TriColor);
  // The signed bytes of glColor4b are kept as given, unlike SetColor's components, which are
  // clamped.
  EXPECT_EQ(calls[5].r, -128);
  EXPECT_EQ(calls[5].a, 0);
  EXPECT_EQ(calls[6].kind, DrawCall::TriVertex);
  EXPECT_EQ(calls[7].kind, DrawCall::TriEnd);
  EXPECT_EQ(calls[8].kind, DrawCall::Cls);
  // The Cls record carries the colour set by SetClsColor(1, 2, 3).
  EXPECT_EQ(calls[8].b, 3);
  EXPECT_EQ(headless::FlipCount(), 1);
  EXPECT_EQ(TextWidth("Hi"), 16);
  // Text height does not depend on the string, so empty text is as tall as any other.
  EXPECT_EQ(TextHeight("Hi"), TextHeight(""));

  // A new window size: closed, then opened again with the same title.
  EndGraphics();
  EXPECT_FALSE(headless::WindowOpen());
  ASSERT_EQ(Graphics(1024, 720, 0, 60, 0), 1);
  EXPECT_EQ(GraphicsWidth(), 1024);
  EXPECT_EQ(headless::WindowHeight(), 720);
  EXPECT_EQ(headless::GraphicsOpenCount(), 2);
  // A zero width is refused with 0.
  EXPECT_EQ(Graphics(0, 720), 0);
}

TEST(HeadlessEvents, ScriptedInputTakesEffectWhenItsEventIsTaken) {
  headless::Reset();
  headless::PushMouseDown(10, 20);
  headless::PushMouseMove(30, 40);
  headless::PushMouseUp(30, 40);
  headless::PushKey(8);
  headless::PushKey(78);
  // Queued input changes nothing until its event is taken, so the button still reads as up here.
  EXPECT_EQ(MouseDown(1), 0);
  EXPECT_EQ(WaitEvent(), EVENT_MOUSEDOWN);
  EXPECT_EQ(MouseX(), 10);
  EXPECT_EQ(MouseDown(1), 1);
  EXPECT_EQ(WaitEvent(), EVENT_MOUSEMOVE);
  EXPECT_EQ(MouseY(), 40);
  EXPECT_EQ(MouseDown(1), 1);
  WaitEvent();  // release: an id the loop ignores
  EXPECT_EQ(MouseDown(1), 0);
  EXPECT_EQ(WaitEvent(), EVENT_KEYDOWN);
  EXPECT_EQ(EventData(), 8);
  EXPECT_EQ(KeyDown(8), 1);
  EXPECT_EQ(WaitEvent(), EVENT_KEYDOWN);
  // Once the next key event (78) has been taken, key 8 no longer reads as down until SetKeyState
  // sets it.
  EXPECT_EQ(KeyDown(8), 0);
  headless::SetKeyState(8, true);
  EXPECT_EQ(KeyDown(8), 1);
  // With the queue empty, WaitEvent gives EVENT_APPTERMINATE until SetIdleEvent chooses another
  // idle result.
  EXPECT_EQ(WaitEvent(), EVENT_APPTERMINATE);
  headless::SetIdleEvent(0);
  EXPECT_EQ(WaitEvent(), 0);
}

TEST(HeadlessDraw, FilledTrianglesAndQuadsAreRecordedWithTheirCorners) {
  headless::Reset();
  ASSERT_EQ(Graphics(800, 600, 0, 60, 0), 1);
  SetColor(10, 20, 30);
  SetAlpha(0.25f);
  SetBlend(3);
  DrawTriangle(1, 2, 3, 4, 5, 6);
  DrawQuad(10, 11, 12, 13, 14, 15, 16, 17);
  const auto& calls = headless::DrawCalls();
  ASSERT_EQ(calls.size(), 2u);
  // Triangle and quad records keep their corners in the order given, in x..x4 and y..y4.
  EXPECT_EQ(calls[0].kind, DrawCall::Triangle);
  EXPECT_EQ(std::vector<float>({calls[0].x, calls[0].y, calls[0].x2, calls[0].y2, calls[0].x3, calls[0].y3}),
            std::vector<float>({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(calls[1].kind, DrawCall::Quad);
  EXPECT_EQ(std::vector<float>(
                {calls[1].x, calls[1].y, calls[1].x2, calls[1].y2, calls[1].x3, calls[1].y3, calls[1].x4, calls[1].y4}),
            std::vector<float>({10, 11, 12, 13, 14, 15, 16, 17}));
  for (const auto& c : calls) {
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.b, 30);
    EXPECT_FLOAT_EQ(c.alpha, 0.25f);
    EXPECT_EQ(c.blend, 3);
  }
}
