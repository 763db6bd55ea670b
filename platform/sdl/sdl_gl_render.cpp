#define GL_GLEXT_PROTOTYPES 1
#include "sdl_gl_render.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/font.h"

namespace gl_render {

namespace {

// The glyph texture: 16 x 16 cells of 8 x 13 pixels, and a white block below them that solid
// primitives sample, so rectangles, plots and text share one texture and one batch.
constexpr int kAtlasW = 128, kAtlasH = 256;
constexpr float kWhiteU = 4.0f / kAtlasW, kWhiteV = 244.0f / kAtlasH;

// Colours travel as floats: the raw triangles' signed-byte colours must reach GL as the same floats
// immediate mode would make of them, and then they share the batch with everything else.
struct Rgba {
  float r, g, b, a;
};

struct Vertex {
  float x, y, u, v;
  Rgba c;
};

Rgba Float(Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

enum class Prim { Triangles, Lines };

// Everything that is one GL state; primitives with the same key share one draw call.
struct Key {
  Prim prim = Prim::Triangles;
  unsigned texture = 0;
  int blend = 1;
  bool cut = true;  // alpha test: transparent texels are cut away under solid blending
  float lineWidth = 1.0f;
  bool operator==(const Key& o) const {
    return prim == o.prim && texture == o.texture && blend == o.blend && cut == o.cut &&
           (prim != Prim::Lines || lineWidth == o.lineWidth);
  }
};

struct Batch {
  Key key;
  std::vector<Vertex> vertices;
};

// The raw triangles between glBegin and glEnd: their colour is GL's current colour, which outlives
// the glEnd like GL's own.
struct Raw {
  bool open = false;
  bool batched = false;  // GL_TRIANGLES go into the batch; any other mode is drawn as it comes
  int blend = 1;
  int count = 0;  // vertices given since glBegin
  Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
};

struct Canvas {
  int width = 0, height = 0;
  GLuint fbo = 0, colour = 0, atlas = 0;
  Batch batch;
  Raw raw;
  long drawCalls = 0;
};

Canvas cv;

constexpr int kOpaque = -1;  // the blend of the opaque fills below; no mode of the program

bool Blended(int mode) { return mode == 3 || mode == 4 || mode == 5; }

void ApplyBlend(int mode, bool cut) {
  switch (mode) {
    case kOpaque:
      glDisable(GL_BLEND);
      glDisable(GL_ALPHA_TEST);
      break;
    case 3:  // alpha
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_ALPHA_TEST);
      break;
    case 4:  // light
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDisable(GL_ALPHA_TEST);
      break;
    case 5:  // shade
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      glDisable(GL_ALPHA_TEST);
      break;
    default:  // solid and mask: transparent texels (glyph background) are still cut away
      glDisable(GL_BLEND);
      if (cut) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GEQUAL, 0.5f);
      } else {
        glDisable(GL_ALPHA_TEST);
      }
      break;
  }
}

Batch& Use(const Key& key) {
  Batch& b = cv.batch;
  if (!b.vertices.empty() && !(b.key == key)) Flush();
  b.key = key;
  return b;
}

Key Solid(Prim prim, int blend, float lineWidth = 1.0f) { return {prim, cv.atlas, blend, !Blended(blend), lineWidth}; }

// Opaque fills: no texture, no blending, no alpha test. For an opaque colour under the solid, mask
// or alpha blend this writes the very pixels the textured, blended path writes, and the software
// rasteriser fills it several times faster (a whole 1680 x 1050 rectangle: about 1.6 instead of
// 7.5 ms of CPU), so the large rectangles of a page (backgrounds, view boxes, fader wells) go here.
const Key kFill{Prim::Triangles, 0, kOpaque, false, 1.0f};

bool Opaque(Color c, int blend) { return c.a == 255 && (blend == 1 || blend == 2 || blend == 3); }

// Below this many pixels a rectangle stays in the open batch: a draw call costs more than it saves.
constexpr float kLargeFill = 128.0f * 128.0f;

bool FillOpen() { return !cv.batch.vertices.empty() && cv.batch.key == kFill; }

void Quad(Batch& b, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c) {
  Vertex a{x0, y0, u0, v0, c}, bb{x1, y0, u1, v0, c}, cc{x1, y1, u1, v1, c}, d{x0, y1, u0, v1, c};
  b.vertices.insert(b.vertices.end(), {a, bb, cc, a, cc, d});
}

void WhiteVertex(Batch& b, float x, float y, Rgba c) { b.vertices.push_back({x, y, kWhiteU, kWhiteV, c}); }

GLuint MakeTexture(const uint8_t* rgba, int width, int height, GLint filter) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return tex;
}

GLuint MakeAtlas() {
  std::vector<uint8_t> pixels(kAtlasW * kAtlasH * 4, 0);
  auto set = [&](int x, int y) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * kAtlasW + x) * 4];
    p[0] = p[1] = p[2] = p[3] = 255;
  };
  // Every texel is white; only alpha carries the glyph, so colour and tint come from the vertices.
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
  for (int code = 0; code < platform_internal::kFontGlyphs; ++code) {
    int cx = (code % 16) * platform_internal::kFontAdvance, cy = (code / 16) * platform_internal::kFontLineHeight;
    for (int row = 0; row < platform_internal::kFontLineHeight; ++row) {
      uint8_t bits = platform_internal::kFontBitmap[code][row];
      for (int col = 0; col < 8; ++col)
        if (bits & (0x80 >> col)) set(cx + col, cy + row);
    }
  }
  for (int y = 240; y < 248; ++y)
    for (int x = 0; x < 8; ++x) set(x, y);
  // Glyphs keep their pixel edges: nearest, never blurred by scaling.
  return MakeTexture(pixels.data(), kAtlasW, kAtlasH, GL_NEAREST);
}

}  // namespace

bool Init(int width, int height) {
  cv = Canvas();
  cv.width = width;
  cv.height = height;

  glGenTextures(1, &cv.colour);
  glBindTexture(GL_TEXTURE_2D, cv.colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &cv.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, cv.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cv.colour, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Shutdown();
    return false;
  }
  cv.atlas = MakeAtlas();

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, width, height, 0.0, -1.0, 1.0);  // window pixels, y down
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  glDisable(GL_LINE_SMOOTH);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  Clear(0, 0, 0);
  return true;
}

void Shutdown() {
  cv.batch.vertices.clear();
  if (cv.atlas) glDeleteTextures(1, &cv.atlas);
  if (cv.fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &cv.fbo);
  }
  if (cv.colour) glDeleteTextures(1, &cv.colour);
  cv = Canvas();
}

void Rect(float x0, float y0, float x1, float y1, Color c, int blend) {
  const bool fill = Opaque(c, blend) && (FillOpen() || (x1 - x0) * (y1 - y0) >= kLargeFill);
  Batch& b = Use(fill ? kFill : Solid(Prim::Triangles, blend));
  Quad(b, x0, y0, x1, y1, kWhiteU, kWhiteV, kWhiteU, kWhiteV, Float(c));
}

void PixelSpan(int x0, int y0, int x1, int y1, Color c, int blend) {
  if (x1 <= x0 || y1 <= y0) return;
  const Key lines = Solid(Prim::Lines, blend, 1.0f);
  const bool thin = x1 - x0 == 1 || y1 - y0 == 1;
  if (!thin || cv.batch.vertices.empty() || !(cv.batch.key == lines)) {
    Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), c, blend);
    return;
  }
  // Along the pixel centres, from a quarter into the first pixel to a quarter into the one past the
  // last, drawn forwards: under the diamond-exit rule that lights exactly the span's pixels, and
  // keeps clear of the half-pixel ties where the rasteriser may pick either pixel at an end.
  Batch& b = Use(lines);
  constexpr float kIn = 0.25f;
  if (y1 - y0 == 1) {
    const float y = static_cast<float>(y0) + 0.5f;
    WhiteVertex(b, static_cast<float>(x0) + kIn, y, Float(c));
    WhiteVertex(b, static_cast<float>(x1) + kIn, y, Float(c));
  } else {
    const float x = static_cast<float>(x0) + 0.5f;
    WhiteVertex(b, x, static_cast<float>(y0) + kIn, Float(c));
    WhiteVertex(b, x, static_cast<float>(y1) + kIn, Float(c));
  }
}

void Line(float x0, float y0, float x1, float y1, float width, Color c, int blend) {
  Batch& b = Use(Solid(Prim::Lines, blend, width));
  WhiteVertex(b, x0, y0, Float(c));
  WhiteVertex(b, x1, y1, Float(c));
}

void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Color c, int blend) {
  Batch& b = Use(Solid(Prim::Triangles, blend));
  const Rgba f = Float(c);
  WhiteVertex(b, x0, y0, f);
  WhiteVertex(b, x1, y1, f);
  WhiteVertex(b, x2, y2, f);
}

void Glyph(int code, float x0, float y0, float x1, float y1, Color c, int blend) {
  code &= 0xFF;
  const float u0 = static_cast<float>((code % 16) * platform_internal::kFontAdvance) / kAtlasW;
  const float v0 = static_cast<float>((code / 16) * platform_internal::kFontLineHeight) / kAtlasH;
  const float u1 = u0 + static_cast<float>(platform_internal::kFontAdvance) / kAtlasW;
  const float v1 = v0 + static_cast<float>(platform_internal::kFontLineHeight) / kAtlasH;
  Batch& b = Use(Solid(Prim::Triangles, blend));
  Quad(b, x0, y0, x1, y1, u0, v0, u1, v1, Float(c));
}

void Image(unsigned texture, float x0, float y0, float x1, float y1, Color c, int blend) {
  Batch& b = Use({Prim::Triangles, texture, blend, !Blended(blend), 1.0f});
  Quad(b, x0, y0, x1, y1, 0.0f, 0.0f, 1.0f, 1.0f, Float(c));
}

unsigned UploadTexture(const uint8_t* rgba, int width, int height) {
  Flush();
  return MakeTexture(rgba, width, height, GL_LINEAR);
}

void DeleteTexture(unsigned texture) {
  Flush();
  GLuint tex = texture;
  glDeleteTextures(1, &tex);
}

void Flush() {
  Batch& b = cv.batch;
  if (b.vertices.empty() || !cv.fbo) {
    b.vertices.clear();
    return;
  }
  if (b.key.texture) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, b.key.texture);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  ApplyBlend(b.key.blend, b.key.cut);
  const Vertex* v = b.vertices.data();
  glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v->x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
  glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->c);
  if (b.key.prim == Prim::Lines) {
    glLineWidth(b.key.lineWidth);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(b.vertices.size()));
  } else {
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
  }
  b.vertices.clear();
  ++cv.drawCalls;
}

long DrawCalls() { return cv.drawCalls; }

bool ReadCanvas(std::vector<uint8_t>& rgb, int& width, int& height) {
  Flush();
  if (!cv.fbo) return false;
  width = cv.width;
  height = cv.height;
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  std::vector<uint8_t> rows(rgb.size());
  glBindFramebuffer(GL_FRAMEBUFFER, cv.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; y++)  // GL counts rows from the bottom
    std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &rgb[static_cast<size_t>(y) * stride]);
  return true;
}

void Clear(int r, int g, int b) {
  Flush();
  if (!cv.fbo) return;
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void ClearWindow(int r, int g, int b) {
  Flush();
  if (!cv.fbo) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, cv.fbo);
}

void Present(int drawableWidth, int drawableHeight) {
  Flush();
  if (!cv.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, cv.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, cv.width, cv.height, 0, drawableHeight - cv.height, cv.width, drawableHeight,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  (void)drawableWidth;
  glBindFramebuffer(GL_FRAMEBUFFER, cv.fbo);
}

// Raw triangles carry their own colours and are drawn untextured (the white texel) with the blend the
// program has set and no alpha test. GL_TRIANGLES join the batch; other modes go straight to GL.
void RawBegin(int mode, int blend) {
  Raw& r = cv.raw;
  r.open = true;
  r.blend = blend;
  r.count = 0;
  r.batched = mode == GL_TRIANGLES;
  if (r.batched) return;
  Flush();
  if (!cv.fbo) {
    r.open = false;
    return;
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_TEXTURE_2D);
  ApplyBlend(blend, false);
  ++cv.drawCalls;
  glBegin(static_cast<GLenum>(mode));
}

// Signed bytes as immediate mode turns them into floats: (2c + 1) / 255, so -128 is just below -1 and
// every negative value is black once GL clamps the colour.
float SignedByte(signed char c) { return (2.0f * static_cast<float>(c) + 1.0f) * (1.0f / 255.0f); }

void RawColor(signed char r, signed char g, signed char b, signed char a) {
  cv.raw.colour = {SignedByte(r), SignedByte(g), SignedByte(b), SignedByte(a)};
  if (cv.raw.open && !cv.raw.batched) glColor4b(r, g, b, a);
}

void RawVertex(int x, int y) {
  Raw& r = cv.raw;
  if (!r.open) return;
  if (!r.batched) {
    glVertex2i(x, y);
    return;
  }
  Batch& b = Use({Prim::Triangles, cv.atlas, r.blend, false, 1.0f});
  const Rgba c{std::clamp(r.colour.r, 0.0f, 1.0f), std::clamp(r.colour.g, 0.0f, 1.0f),
               std::clamp(r.colour.b, 0.0f, 1.0f), std::clamp(r.colour.a, 0.0f, 1.0f)};
  WhiteVertex(b, static_cast<float>(x), static_cast<float>(y), c);
  ++r.count;
}

void RawEnd() {
  Raw& r = cv.raw;
  if (!r.open) return;
  r.open = false;
  if (r.batched) {
    // GL drops a triangle left incomplete at glEnd.
    const size_t extra = static_cast<size_t>(r.count % 3);
    std::vector<Vertex>& v = cv.batch.vertices;
    v.resize(v.size() >= extra ? v.size() - extra : 0);
    return;
  }
  glEnd();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
}

}  // namespace gl_render
