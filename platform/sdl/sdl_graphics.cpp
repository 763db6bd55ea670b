// The SDL2/OpenGL window and the 2-D drawing API. Everything is drawn straight into the window's back
// buffer and Flip swaps it to the screen. The program draws a frame over the one before it (the
// on-screen keyboard over the page it types for), which holds because the back buffer keeps the
// frame it presented: see KeepsFrame.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/draw_state.h"
#include "common/font.h"
#include "common/glyph_cells.h"
#include "common/image.h"
#include "platform.h"
#include "sdl_gl_render.h"
#include "sdl_internal.h"

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int width = 0, height = 0;
  int serial = 0;  // tells textures of an earlier window from the current ones
};

Window win;

gl_render::Color Current(bool withAlpha = true) {
  const auto& s = platform_internal::Draw();
  // Solid blending ignores alpha, as it would on a screen without blending.
  bool blended = s.blend == 3 || s.blend == 4 || s.blend == 5;
  int a = (withAlpha && blended) ? static_cast<int>(std::lround(s.alpha * 255.0f)) : 255;
  return {static_cast<uint8_t>(s.r), static_cast<uint8_t>(s.g), static_cast<uint8_t>(s.b), static_cast<uint8_t>(a)};
}

int Blend() { return platform_internal::Draw().blend; }

bool Drawing() { return win.context != nullptr; }

// The pixel whose centre is nearest: the one a rectangle edge or a diagonal line at v would pick.
int PixelOf(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

bool IsWhole(float v) { return v == std::floor(v); }

// Pixel spans of an axis-parallel line, [lo, hi) along the line: both ends included when the last
// pixel is wanted, only the start otherwise.
void Span(float from, float to, int last, int& lo, int& hi) {
  int a = PixelOf(from), b = PixelOf(to);
  if (a <= b) {
    lo = a;
    hi = b + (last ? 1 : 0);
  } else {
    lo = b + (last ? 0 : 1);
    hi = a + 1;
  }
}

// Images may go at any moment, even while the program's globals are destroyed at exit, so their
// textures are freed at the next Flip, and the list itself is never destroyed.
std::vector<unsigned>& UnusedTextures() {
  static auto* list = new std::vector<unsigned>;
  return *list;
}

// A texture of a window that is closed went with its context; its name may belong to something else
// in the next window, so it is not queued for deletion.
void ReleaseTexture(unsigned texture, int window) {
  if (win.context && window == win.serial && texture) UnusedTextures().push_back(texture);
}

std::string& GraphicsFailure() {
  static std::string reason;
  return reason;
}

int Failed(const std::string& reason) {
  GraphicsFailure() = reason;
  return 0;
}

// SDL falls back to drivers that draw into memory when no display answers; a window there would be
// seen by no one and the program could never be ended from it. Such a driver is taken only when
// SDL_VIDEODRIVER asks for it.
bool StartVideo(std::string& why) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((asked && *asked) || (driver != "offscreen" && driver != "dummy" && driver != "evdev")) return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  why = "no X11, Wayland or KMSDRM display answered";
  return false;
}

// Whether a swap leaves the frame it presented in the back buffer, seen by trying it: a marker colour
// presented and read back. GLX_EXT_buffer_age is meant to tell, but Mesa's software renderer answers
// 0 ("contents unknown") on every frame although it keeps the buffer.
void ProbeKeptFrame() {
  constexpr int kR = 3, kG = 141, kB = 59;
  gl_render::SetKeepsFrame(true);
  gl_render::Clear(kR, kG, kB);
  SDL_GL_SwapWindow(win.window);
  gl_render::SetKeepsFrame(gl_render::TopLeftIs(kR, kG, kB));
  gl_render::Clear(0, 0, 0);
}

}  // namespace

// The X window lives as long as the program: a reopening resizes and re-centres it. Destroying it
// raced with SDL (2.26) itself, which, while it pumps the event that woke its wait, sends a wake-up
// message to the window over a second X connection; a click that reopened the window could destroy
// it before the X server handled that message, and Xlib's default handler then ended the program
// on the BadWindow error. The GL context and the textures are still made anew, so a reopened window
// starts exactly as a first one does.
int Graphics(int width, int height, int, int, int) {
  if (width <= 0 || height <= 0)
    return Failed("no window of " + std::to_string(width) + " x " + std::to_string(height));
  if (win.context) EndGraphics();
  if (!sdl_backend::EnsureEvents()) return Failed("the event system did not start: " + std::string(SDL_GetError()));
  std::string why;
  if (!StartVideo(why)) {
    const char* display = std::getenv("DISPLAY");
    return Failed(std::string("no display could be reached (DISPLAY is ") +
                  (display ? "\"" + std::string(display) + "\"" : std::string("not set")) + "): " + why);
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // No depth buffer: it makes every frame dearer (see gl_render::BeginLayers, whose layers have a
  // target of their own).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  if (win.window) {
    SDL_SetWindowTitle(win.window, AppTitle.c_str());
    SDL_SetWindowSize(win.window, width, height);
    SDL_SetWindowPosition(win.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(win.window);
  } else {
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    win.window =
        SDL_CreateWindow(AppTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!win.window) return Failed("no OpenGL window (is GLX missing?): " + std::string(SDL_GetError()));
  }
  win.context = SDL_GL_CreateContext(win.window);
  if (!win.context) {
    SDL_HideWindow(win.window);  // no window without drawing; hiding it does not race as destroying did
    return Failed("no OpenGL context: " + std::string(SDL_GetError()));
  }
  SDL_GL_MakeCurrent(win.window, win.context);
  SDL_GL_SetSwapInterval(0);
  int drawableWidth = 0, drawableHeight = 0;
  SDL_GL_GetDrawableSize(win.window, &drawableWidth, &drawableHeight);
  if (!gl_render::Init(width, height, drawableHeight)) {
    SDL_GL_DeleteContext(win.context);
    win.context = nullptr;
    SDL_HideWindow(win.window);
    return Failed("the OpenGL driver cannot draw the interface");
  }
  win.width = width;
  win.height = height;
  ++win.serial;
  platform_internal::SetTextureReleaser(ReleaseTexture);
  sdl_backend::ResetInput();
  GraphicsFailure().clear();
  ProbeKeptFrame();
  Flip();
  return 1;
}

const std::string& GraphicsError() { return GraphicsFailure(); }

// Ends drawing: the context and every texture of it go; the window itself stays for the
// next Graphics (see there) and closes with the program.
void EndGraphics() {
  if (!win.context) return;
  gl_render::Shutdown();
  UnusedTextures().clear();  // they go with the context
  SDL_GL_DeleteContext(win.context);
  win.context = nullptr;
  win.width = win.height = 0;
}

int GraphicsWidth() { return win.width; }
int GraphicsHeight() { return win.height; }

void Flip(int) {
  if (!Drawing()) return;
  // Presenting is where Mesa's software renderer rasterises the frame: it does not survive finding no
  // memory, so the room is looked at first.
  MemoryReserveCheck();
  gl_render::Present();
  SDL_GL_SwapWindow(win.window);
  gl_render::Presented();
  for (unsigned texture : UnusedTextures()) gl_render::DeleteTexture(texture);
  UnusedTextures().clear();
}

void gl_render::BareWindowFrame() {
  if (!Drawing()) return;
  Clear(0, 0, 0);
  SDL_GL_SwapWindow(win.window);
}

namespace sdl_backend {
void Represent() { Flip(); }
}  // namespace sdl_backend

void Cls() {
  if (!Drawing()) return;
  const auto& s = platform_internal::Draw();
  gl_render::Clear(s.clsR, s.clsG, s.clsB);
}

void DrawRect(float x, float y, float w, float h) {
  if (!Drawing()) return;
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  // A whole-pixel bar one pixel wide or high may go with the lines of a waveform view.
  if ((w == 1 || h == 1) && IsWhole(x) && IsWhole(y) && IsWhole(w) && IsWhole(h) && std::fabs(x) < 1e6f &&
      std::fabs(y) < 1e6f && h < 1e6f && w < 1e6f) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    gl_render::PixelSpan(ix, iy, ix + static_cast<int>(w), iy + static_cast<int>(h), Current(), Blend());
    return;
  }
  gl_render::Rect(x, y, x + w, y + h, Current(), Blend());
}

void Plot(float x, float y) {
  if (!Drawing()) return;
  const int px = PixelOf(x), py = PixelOf(y);
  gl_render::PixelSpan(px, py, px + 1, py + 1, Current(), Blend());
}

void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (!Drawing()) return;
  gl_render::Triangle(x1, y1, x2, y2, x3, y3, Current(), Blend());
}

void DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  if (!Drawing()) return;
  const gl_render::Color c = Current();
  gl_render::Triangle(x1, y1, x2, y2, x3, y3, c, Blend());
  gl_render::Triangle(x1, y1, x3, y3, x4, y4, c, Blend());
}

void BeginLayers() {
  if (Drawing()) gl_render::BeginLayers();
}

void EndLayers() {
  if (Drawing()) gl_render::EndLayers();
}

void DrawLine(float x1, float y1, float x2, float y2, int drawLastPixel) {
  if (!Drawing()) return;
  const float width = platform_internal::Draw().lineWidth;
  const int thick = std::max(1, static_cast<int>(std::lround(width)));
  const int before = (thick - 1) / 2;  // extra rows or columns above or left of the line
  if (y1 == y2 || x1 == x2) {
    // Axis-parallel lines are exact pixel spans: the common case (outlines, grids, bars), which
    // joins the open batch whether that holds rectangles or lines.
    int lo = 0, hi = 0;
    if (y1 == y2) {
      Span(x1, x2, drawLastPixel, lo, hi);
      const int row = PixelOf(y1) - before;
      gl_render::PixelSpan(lo, row, hi, row + thick, Current(), Blend());
    } else {
      Span(y1, y2, drawLastPixel, lo, hi);
      const int col = PixelOf(x1) - before;
      gl_render::PixelSpan(col, lo, col + thick, hi, Current(), Blend());
    }
    return;
  }
  // Between pixel centres, GL's diamond-exit rule draws every pixel of the line but the last. An end
  // exactly on a pixel's centre (whole pixels given, as the views' frames and curves are) is a tie of
  // the rasteriser, which may then leave out the first pixel, where the line meets the one before it.
  // Such an end moves back along the line by an eighth of a pixel of its longer axis, inside the
  // pixel's diamond and clear of the tie (the start away from the line, the end short of its
  // centre), and the last pixel, when it is wanted, is that whole pixel. Another end keeps its
  // place, and a short stub leaving it adds the last pixel when it is wanted.
  const gl_render::Color c = Current();
  float ax = x1 + 0.5f, ay = y1 + 0.5f, bx = x2 + 0.5f, by = y2 + 0.5f;
  const float dx = x2 - x1, dy = y2 - y1;
  const float major = std::max(std::fabs(dx), std::fabs(dy));
  constexpr float kEighth = 0.125f;
  const float ex = dx / major * kEighth, ey = dy / major * kEighth;
  if (IsWhole(x1) && IsWhole(y1)) {
    ax -= ex;
    ay -= ey;
  }
  const bool wholeEnd = IsWhole(x2) && IsWhole(y2) && std::fabs(x2) < 1e6f && std::fabs(y2) < 1e6f;
  if (wholeEnd) {
    bx -= ex;
    by -= ey;
  }
  gl_render::Line(ax, ay, bx, by, width, c, Blend());
  if (!drawLastPixel) return;
  if (wholeEnd) {
    const int px = static_cast<int>(x2) - before, py = static_cast<int>(y2) - before;
    gl_render::PixelSpan(px, py, px + thick, py + thick, c, Blend());
  } else {
    gl_render::Line(x2 + 0.5f, y2 + 0.5f, x2 + 1.1f, y2 + 0.5f, width, c, Blend());
  }
}

void DrawText(const std::string& text, float x, float y) {
  if (!Drawing()) return;
  using namespace platform_internal;
  const auto& s = Draw();
  const float cw = kFontAdvance * s.scaleX, ch = kFontLineHeight * s.scaleY;
  if (!(cw > 0.0f) || !(ch > 0.0f)) return;
  const GlyphAxis down = PlaceGlyphAxis(y, y + ch, kFontLineHeight, TextRows(text));
  if (down.pixels <= 0) return;
  const gl_render::Color c = Current();
  float gx = x;
  for (unsigned char code : text) {
    const float next = gx + cw;
    const GlyphAxis across = PlaceGlyphAxis(gx, next, kFontAdvance, GlyphColumns(code));
    if (code != ' ' && across.pixels > 0)
      gl_render::Glyph(code, across.pixel, down.pixel, across.pixel + across.pixels, down.pixel + down.pixels,
                       static_cast<float>(across.texel) + across.bias, static_cast<float>(down.texel) + down.bias,
                       static_cast<float>(across.texel + across.texels) + across.bias,
                       static_cast<float>(down.texel + down.texels) + down.bias, c, Blend());
    gx = next;
  }
}

void DrawImageRect(const TImage& image, float x, float y, float w, float h, int) {
  if (!Drawing() || !image || !image->pixmap) return;
  if (image->texture == 0 || image->textureWindow != win.serial) {
    const TPixmapObj& p = *image->pixmap;
    image->texture = gl_render::UploadTexture(p.rgba.data(), p.width, p.height);
    image->textureWindow = win.serial;
  }
  gl_render::Image(image->texture, x, y, x + w, y + h, Current(), Blend());
}

namespace platform_internal {

void RawBegin(int mode) {
  if (Drawing()) gl_render::RawBegin(mode, Blend());
}
void RawColor(signed char r, signed char g, signed char b, signed char a) { gl_render::RawColor(r, g, b, a); }
void RawVertex(int x, int y) { gl_render::RawVertex(x, y); }
void RawEnd() { gl_render::RawEnd(); }

}  // namespace platform_internal
