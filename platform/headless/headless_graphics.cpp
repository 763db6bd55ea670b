// Headless window and drawing: nothing is drawn, every call is recorded with the state it was made in.
#include <cmath>
#include <new>
#include <string>

#include "common/draw_state.h"
#include "common/image.h"
#include "headless.h"
#include "headless_internal.h"

namespace {

// All the fake window's state in one value, so ResetGraphics can put every field back to its
// default by assigning a fresh Window, including the failure and failed-flip counts a test set.
struct Window {
  bool open = false;
  int width = 0, height = 0;
  std::string title;
  int openCount = 0;
  int flips = 0;
  std::vector<headless::DrawCall> calls;
  std::string failure;  // set by a test: every Graphics call fails with it
  std::string error;    // why the last Graphics call failed
  int failedFlips = 0;  // set by a test: the next frames presented run out of memory
};

Window& W() {
  static Window window;
  return window;
}

// Copies the colour, alpha, line width, scale and blend current at the call into the record, so a
// test sees the state each call was made in; the coordinate fields stay zero for the caller to
// fill.
headless::DrawCall MakeCall(headless::DrawCall::Kind kind) {
  const auto& s = platform_internal::Draw();
  headless::DrawCall c{};
  c.kind = kind;
  c.r = s.r;
  c.g = s.g;
  c.b = s.b;
  c.alpha = s.alpha;
  c.lineWidth = s.lineWidth;
  c.scaleX = s.scaleX;
  c.scaleY = s.scaleY;
  c.blend = s.blend;
  return c;
}

void Record(const headless::DrawCall& c) { W().calls.push_back(c); }

}  // namespace

// Depth, hertz and flags are ignored. A failure set by the test wins over the size check. On
// either failure the previous window's fields are left as they were: Graphics(0, 480) sets the
// error to "no window of 0 x 480" and returns 0. The title is taken from AppTitle at the moment of
// the call.
int Graphics(int width, int height, int, int, int) {
  Window& w = W();
  if (!w.failure.empty()) {
    w.error = w.failure;
    return 0;
  }
  if (width <= 0 || height <= 0) {
    w.error = "no window of " + std::to_string(width) + " x " + std::to_string(height);
    return 0;
  }
  w.error.clear();
  w.open = true;
  w.width = width;
  w.height = height;
  w.title = AppTitle;
  ++w.openCount;
  return 1;
}

// Only closes and zeroes the size; the title, open count, flip count and draw list stay for the
// test to read.
void EndGraphics() {
  W().open = false;
  W().width = 0;
  W().height = 0;
}

const std::string& GraphicsError() { return W().error; }

int GraphicsWidth() { return W().width; }
int GraphicsHeight() { return W().height; }

// The reserve check runs before the injected failure, so a Flip that throws still checks the
// reserve, but it neither counts as a flip nor records a call.
void Flip(int) {
  MemoryReserveCheck();  // as the window's Flip does
  if (W().failedFlips > 0) {
    --W().failedFlips;
    throw std::bad_alloc();
  }
  ++W().flips;
  Record(MakeCall(headless::DrawCall::Flip));
}

void Cls() {
  // MakeCall filled r, g, b with the drawing colour; a Cls record carries the clear colour
  // instead.
  auto c = MakeCall(headless::DrawCall::Cls);
  const auto& s = platform_internal::Draw();
  c.r = s.clsR;
  c.g = s.clsG;
  c.b = s.clsB;
  Record(c);
}

void DrawLine(float x1, float y1, float x2, float y2, int drawLastPixel) {
  auto c = MakeCall(headless::DrawCall::Line);
  c.x = x1;
  c.y = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.lastPixel = drawLastPixel;
  Record(c);
}

void DrawRect(float x, float y, float w, float h) {
  auto c = MakeCall(headless::DrawCall::Rect);
  c.x = x;
  c.y = y;
  // Width and height go into x2 and y2, not a second corner.
  c.x2 = w;
  c.y2 = h;
  Record(c);
}

void Plot(float x, float y) {
  auto c = MakeCall(headless::DrawCall::Plot);
  c.x = x;
  c.y = y;
  Record(c);
}

void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  auto c = MakeCall(headless::DrawCall::Triangle);
  c.x = x1;
  c.y = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.x3 = x3;
  c.y3 = y3;
  Record(c);
}

void DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  auto c = MakeCall(headless::DrawCall::Quad);
  c.x = x1;
  c.y = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.x3 = x3;
  c.y3 = y3;
  c.x4 = x4;
  c.y4 = y4;
  Record(c);
}

void BeginLayers() { Record(MakeCall(headless::DrawCall::LayersBegin)); }
void EndLayers() { Record(MakeCall(headless::DrawCall::LayersEnd)); }

void DrawText(const std::string& text, float x, float y) {
  auto c = MakeCall(headless::DrawCall::Text);
  c.x = x;
  c.y = y;
  c.text = text;
  Record(c);
}

void DrawImageRect(const TImage& image, float x, float y, float w, float h, int) {
  // A Null image leaves no record.
  if (!image) return;
  auto c = MakeCall(headless::DrawCall::Image);
  c.x = x;
  c.y = y;
  c.x2 = w;
  c.y2 = h;
  c.text = image->path;
  Record(c);
}

namespace platform_internal {

void RawBegin(int mode) {
  auto c = MakeCall(headless::DrawCall::TriBegin);
  // The mode travels in x as a float, since DrawCall has no integer field for it.
  c.x = static_cast<float>(mode);
  Record(c);
}

void RawColor(signed char r, signed char g, signed char b, signed char a) {
  auto c = MakeCall(headless::DrawCall::TriColor);
  // The signed bytes are stored as given, so -1 stays -1 rather than becoming 255.
  c.r = r;
  c.g = g;
  c.b = b;
  c.a = a;
  Record(c);
}

void RawVertex(int x, int y) {
  auto c = MakeCall(headless::DrawCall::TriVertex);
  c.x = static_cast<float>(x);
  c.y = static_cast<float>(y);
  Record(c);
}

void RawEnd() { Record(MakeCall(headless::DrawCall::TriEnd)); }

}  // namespace platform_internal

namespace headless {

bool WindowOpen() { return W().open; }
int WindowWidth() { return W().width; }
int WindowHeight() { return W().height; }
std::string WindowTitle() { return W().title; }
int GraphicsOpenCount() { return W().openCount; }
const std::vector<DrawCall>& DrawCalls() { return W().calls; }
void ClearDrawCalls() { W().calls.clear(); }
int FlipCount() { return W().flips; }
void FailGraphics(const std::string& reason) { W().failure = reason; }
void FailFlips(int count) { W().failedFlips = count; }

// Also clears the shared draw state and image cache, so images loaded before the reset are not
// reused after it.
void ResetGraphics() {
  W() = Window();
  platform_internal::ResetDrawState();
  platform_internal::ClearImageCache();
}

}  // namespace headless
