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
  float x, y, z, u, v;
  Rgba c;
};

// The last colour turned, kept: runs of primitives share one.
Rgba Float(Color c) {
  static Color last{0, 0, 0, 0};
  static Rgba turned{0.0f, 0.0f, 0.0f, 0.0f};
  if (c.r != last.r || c.g != last.g || c.b != last.b || c.a != last.a) {
    last = c;
    turned = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  }
  return turned;
}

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
  bool Empty() const { return vertices.empty(); }
};

// A closed range of pixel columns and rows.
struct Pixels {
  int x0, y0, x1, y1;
  bool Touches(const Pixels& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

int Column(float centre, bool up) {
  const float v = std::clamp(centre - 0.5f, -1e6f, 1e6f);
  const int t = static_cast<int>(v);  // toward 0
  const float back = static_cast<float>(t);
  return up ? t - (back > v ? 1 : 0) : t + (back < v ? 1 : 0);
}

// The pixels a primitive may touch: those whose centres lie in [x0, x1] x [y0, y1]. Every primitive
// has one and most only join a run's union, so the box keeps the centres' extent and becomes pixel
// columns and rows only where two are tested for touching; the columns of a union are the union of
// the columns, as they grow with the extent.
struct Box {
  float x0, y0, x1, y1;
  void Add(const Box& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
  Pixels Covered() const { return {Column(x0, false), Column(y0, false), Column(x1, true), Column(y1, true)}; }
};

// Pixels whose centres lie in [x0, x1] x [y0, y1], widened by `grow`.
Box BoxOf(float x0, float y0, float x1, float y1, float grow = 0.0f) {
  return {std::min(x0, x1) - grow, std::min(y0, y1) - grow, std::max(x0, x1) + grow, std::max(y0, y1) + grow};
}

// The pixels [x0, x1) x [y0, y1).
Box SpanBox(int x0, int y0, int x1, int y1) {
  return {static_cast<float>(x0) + 0.5f, static_cast<float>(y0) + 0.5f, static_cast<float>(x1) - 0.5f,
          static_cast<float>(y1) - 0.5f};
}

Box TriangleBox(float x0, float y0, float x1, float y1, float x2, float y2) {
  return BoxOf(std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2}));
}

// A line lights pixels within half its width of it, and the diamonds at its ends reach half a pixel.
Box LineBox(float x0, float y0, float x1, float y1, float width) {
  return BoxOf(x0, y0, x1, y1, std::max(0.5f, width / 2.0f) + 1.0f / 16.0f);
}

// The raw triangles between glBegin and glEnd: their colour is GL's current colour, which outlives
// the glEnd like GL's own.
struct Raw {
  bool open = false;
  bool batched = false;  // GL_TRIANGLES go into the batch; any other mode is drawn as it comes
  int blend = 1;
  int count = 0;  // vertices of the triangle being given
  Vertex pending[3];
  Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// Depth as the painter's order of layers (BeginLayers): each layer lies a step above the one before,
// and the depth buffer is cleared only when the steps run out. Steps of several depth units keep two
// layers apart whatever rounding the rasteriser does on the way.
// The window has no depth buffer: with one, Mesa's software rasteriser no longer lets an opaque shape
// that covers a whole tile drop what was binned for that tile before it, and every frame of every page
// (each paints its whole area) cost about a third of a bare frame more. Layers are drawn instead into
// a target of their own with a depth buffer; at EndLayers what they covered is laid into the window.
// The driver may store the target's rows the other way up from the window's and break an exact tie
// (a line end or an edge through a pixel centre) the other way there: such a pixel may lie one
// beside where the window would put it, which no one sees.
struct Layers {
  bool on = false;
  bool available = true;  // false once the target could not be made: layers are then drawn in order
  GLuint framebuffer = 0, colour = 0, depth = 0;
  bool coveredAny = false;
  Box covered{0.0f, 0.0f, 0.0f, 0.0f};  // the pixels the layers may have touched
  long next = 1;                        // the next layer's number; 0 is the cleared depth
  long last = 0;                        // the number the steps run out at
  float step = 0.0f;                    // depth of one layer
  Key current;                          // the kind of the last primitive; a new kind starts a layer
  bool started = false;
  float z = 0.0f;  // vertex z of the current layer
  std::vector<Batch> batches;
};

// Outside layers two batches stay open: `under` is drawn before `over`. A primitive of over's kind
// joins over; one of under's kind joins under, drawn before the primitives of over given earlier,
// when it touches none of their pixels, which leaves the picture as the order given would make it.
// So a run of frames, bars and curves (a page of thumbnails) needs two draw calls, not two per
// thumbnail. Over's pixels are kept as boxes, one per run between two primitives that went under.
struct Target {
  int width = 0, height = 0;
  int drawableHeight = 0;
  bool ready = false;
  GLuint atlas = 0;
  Batch under, over;
  std::vector<Box> overBoxes;
  bool overRun = false;  // the last primitive went over: the next one over grows the last box
  Raw raw;
  Layers layers;
  long drawCalls = 0;
  long lines = 0;
  bool keepsFrame = true;
  GLuint kept = 0;  // the frame copied aside over a swap, where the driver does not keep it
};

Target tg;

// More boxes than this are merged into one: a test per box for every primitive that goes under.
constexpr size_t kMaxBoxes = 32;

constexpr int kOpaque = -1;  // the blend of the opaque, untextured primitives below; no mode of the program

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

void FlushBatch(Batch& b) {
  if (b.Empty()) return;
  if (!tg.ready) {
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
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
  glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->c);
  const auto count = static_cast<GLsizei>(b.vertices.size());
  if (b.key.prim == Prim::Lines) {
    glLineWidth(b.key.lineWidth);
    glDrawArrays(GL_LINES, 0, count);
    tg.lines += count / 2;
  } else {
    glDrawArrays(GL_TRIANGLES, 0, count);
  }
  b.vertices.clear();
  ++tg.drawCalls;
}

// Opaque primitives hide what is under them whatever the order they are drawn in, so under layers
// they may wait in a batch of their own kind; anything else must be drawn in order.
bool OrderFree(const Key& key) { return key.blend == kOpaque; }

void StartLayer() {
  Layers& l = tg.layers;
  if (l.next > l.last) {
    // The steps have run out: what waits is drawn, and the depth starts again from a cleared buffer.
    for (Batch& b : l.batches) FlushBatch(b);
    glClear(GL_DEPTH_BUFFER_BIT);
    l.next = 1;
  }
  // Depth d is vertex z = 1 - 2d under the projection of Init.
  l.z = 1.0f - 2.0f * l.step * static_cast<float>(l.next);
  ++l.next;
}

Batch& UseLayered(const Key& key, const Box& box) {
  Layers& l = tg.layers;
  if (!l.started || !(l.current == key)) {
    l.current = key;
    l.started = true;
    StartLayer();
  }
  if (l.coveredAny) {
    l.covered.Add(box);
  } else {
    l.covered = box;
    l.coveredAny = true;
  }
  for (Batch& b : l.batches)
    if (b.key == key && !b.Empty()) return b;
  for (Batch& b : l.batches)
    if (b.Empty()) {
      b.key = key;
      return b;
    }
  l.batches.push_back(Batch{key, {}});
  return l.batches.back();
}

bool TouchesOver(const Box& box) {
  const Pixels p = box.Covered();
  for (const Box& b : tg.overBoxes)
    if (b.Covered().Touches(p)) return true;
  return false;
}

void AddOverBox(const Box& box) {
  if (tg.overRun && !tg.overBoxes.empty()) {
    tg.overBoxes.back().Add(box);
  } else if (tg.overBoxes.size() < kMaxBoxes) {
    tg.overBoxes.push_back(box);
  } else {
    Box all = box;
    for (const Box& b : tg.overBoxes) all.Add(b);
    tg.overBoxes.clear();
    tg.overBoxes.push_back(all);
  }
  tg.overRun = true;
}

Batch& Over(const Key& key, const Box& box) {
  tg.over.key = key;
  AddOverBox(box);
  return tg.over;
}

// A primitive goes over when it is of over's kind or over is free; under when it is of under's kind
// (or under is free) and touches nothing over holds; otherwise both are drawn and it starts over anew.
Batch& Use(const Key& key, const Box& box) {
  if (tg.layers.on) {
    if (OrderFree(key)) return UseLayered(key, box);
    // Anything blended or cut out needs what lies under it in the window: the layers so far go there,
    // and the rest is drawn in order.
    EndLayers();
  }
  Batch& under = tg.under;
  Batch& over = tg.over;
  if (!over.Empty() && over.key == key) return Over(key, box);
  if (over.Empty()) {
    if (!under.Empty() && under.key == key) return under;
    return Over(key, box);
  }
  if ((under.Empty() || under.key == key) && !TouchesOver(box)) {
    under.key = key;
    tg.overRun = false;
    return under;
  }
  Flush();
  return Over(key, box);
}

// Whether a batch of this kind is open and takes the primitive without a flush.
bool Joins(const Key& key, const Box& box) {
  if (tg.layers.on) return true;
  if (!tg.over.Empty() && tg.over.key == key) return true;
  return !tg.under.Empty() && tg.under.key == key && (tg.over.Empty() || !TouchesOver(box));
}

Key Solid(Prim prim, int blend, float lineWidth = 1.0f) { return {prim, tg.atlas, blend, !Blended(blend), lineWidth}; }

// Opaque fills: no texture, no blending, no alpha test. For an opaque colour under the solid, mask
// or alpha blend this writes the very pixels the textured, blended path writes, and the software
// rasteriser fills it several times faster (a whole 1680 x 1050 rectangle: about 1.6 instead of
// 7.5 ms of CPU), so the large rectangles of a page (backgrounds, view boxes, fader wells) go here.
const Key kFill{Prim::Triangles, 0, kOpaque, false, 1.0f};

bool Opaque(Color c, int blend) { return c.a == 255 && (blend == 1 || blend == 2 || blend == 3); }

// Lines likewise: an opaque line needs neither the white texel nor blending.
Key LineKey(Color c, int blend, float width) {
  if (Opaque(c, blend)) return {Prim::Lines, 0, kOpaque, false, width};
  return Solid(Prim::Lines, blend, width);
}

// Below this many pixels a rectangle stays in the open batch: a draw call costs more than it saves.
constexpr float kLargeFill = 128.0f * 128.0f;

void Quad(Batch& b, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c) {
  const float z = tg.layers.z;
  Vertex a{x0, y0, z, u0, v0, c}, bb{x1, y0, z, u1, v0, c}, cc{x1, y1, z, u1, v1, c}, d{x0, y1, z, u0, v1, c};
  b.vertices.insert(b.vertices.end(), {a, bb, cc, a, cc, d});
}

void WhiteVertex(Batch& b, float x, float y, Rgba c) { b.vertices.push_back({x, y, tg.layers.z, kWhiteU, kWhiteV, c}); }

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

void SetUpLayers() {
  tg.layers = Layers();
  glDepthFunc(GL_GEQUAL);
  glClearDepth(0.0);
  glDepthMask(GL_TRUE);
}

void DeleteLayerTarget() {
  Layers& l = tg.layers;
  if (l.framebuffer) glDeleteFramebuffers(1, &l.framebuffer);
  if (l.colour) glDeleteTextures(1, &l.colour);
  if (l.depth) glDeleteRenderbuffers(1, &l.depth);
  l.framebuffer = l.colour = l.depth = 0;
}

// The layers' own target, the window's size, made the first time layers are asked for; bound on
// success.
bool MakeLayerTarget() {
  Layers& l = tg.layers;
  if (l.framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, l.framebuffer);
    return true;
  }
  l.colour = MakeTexture(nullptr, tg.width, tg.height, GL_NEAREST);
  glGenRenderbuffers(1, &l.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, l.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, tg.width, tg.height);
  glGenFramebuffers(1, &l.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, l.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, l.depth);
  GLint bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &bits);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || bits < 16) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteLayerTarget();
    l.available = false;
    return false;
  }
  const double units = static_cast<double>((1LL << std::min(bits, 24)) - 1);
  constexpr double kUnitsPerLayer = 8.0;
  l.step = static_cast<float>(kUnitsPerLayer / units);
  l.last = static_cast<long>(units / kUnitsPerLayer) - 2;
  return true;
}

// Back to drawing into the window: the back buffer and its viewport (the picture sits at the top of
// a drawable that may be taller).
void BindWindow() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, tg.drawableHeight - tg.height, tg.width, tg.height);
}

}  // namespace

bool Init(int width, int height, int drawableHeight) {
  tg = Target();
  tg.width = width;
  tg.height = height;
  tg.drawableHeight = std::max(drawableHeight, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  if (glGetError() != GL_NO_ERROR) return false;
  tg.atlas = MakeAtlas();

  BindWindow();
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
  SetUpLayers();
  tg.ready = true;
  Clear(0, 0, 0);
  return true;
}

void Shutdown() {
  tg.under.vertices.clear();
  tg.over.vertices.clear();
  if (tg.atlas) glDeleteTextures(1, &tg.atlas);
  DeleteLayerTarget();
  if (tg.kept) glDeleteTextures(1, &tg.kept);
  tg = Target();
}

void Rect(float x0, float y0, float x1, float y1, Color c, int blend) {
  const Box box = BoxOf(x0, y0, x1, y1);
  const bool fill = Opaque(c, blend) && (Joins(kFill, box) || (x1 - x0) * (y1 - y0) >= kLargeFill);
  Batch& b = Use(fill ? kFill : Solid(Prim::Triangles, blend), box);
  Quad(b, x0, y0, x1, y1, kWhiteU, kWhiteV, kWhiteU, kWhiteV, Float(c));
}

void PixelSpan(int x0, int y0, int x1, int y1, Color c, int blend) {
  if (x1 <= x0 || y1 <= y0) return;
  const Key lines = LineKey(c, blend, 1.0f);
  const bool thin = x1 - x0 == 1 || y1 - y0 == 1;
  const Box box = SpanBox(x0, y0, x1, y1);
  const bool join = tg.layers.on ? OrderFree(lines) : Joins(lines, box);
  if (!thin || !join) {
    Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), c, blend);
    return;
  }
  // Along the pixel centres, from a quarter into the first pixel to a quarter into the one past the
  // last, drawn forwards: under the diamond-exit rule that lights exactly the span's pixels, and
  // keeps clear of the half-pixel ties where the rasteriser may pick either pixel at an end.
  Batch& b = Use(lines, box);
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
  Batch& b = Use(LineKey(c, blend, width), LineBox(x0, y0, x1, y1, width));
  WhiteVertex(b, x0, y0, Float(c));
  WhiteVertex(b, x1, y1, Float(c));
}

void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Color c, int blend) {
  const Box box = TriangleBox(x0, y0, x1, y1, x2, y2);
  const bool fill = Opaque(c, blend) && Joins(kFill, box);
  Batch& b = Use(fill ? kFill : Solid(Prim::Triangles, blend), box);
  const Rgba f = Float(c);
  WhiteVertex(b, x0, y0, f);
  WhiteVertex(b, x1, y1, f);
  WhiteVertex(b, x2, y2, f);
}

void Glyph(int code, int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1, Color c, int blend) {
  code &= 0xFF;
  const float cellU = static_cast<float>((code % 16) * platform_internal::kFontAdvance);
  const float cellV = static_cast<float>((code / 16) * platform_internal::kFontLineHeight);
  const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  Batch& b = Use(Solid(Prim::Triangles, blend), SpanBox(x0, y0, x1, y1));
  Quad(b, fx0, fy0, fx1, fy1, (cellU + u0) / kAtlasW, (cellV + v0) / kAtlasH, (cellU + u1) / kAtlasW,
       (cellV + v1) / kAtlasH, Float(c));
}

void Image(unsigned texture, float x0, float y0, float x1, float y1, Color c, int blend) {
  Batch& b = Use({Prim::Triangles, texture, blend, !Blended(blend), 1.0f}, BoxOf(x0, y0, x1, y1));
  Quad(b, x0, y0, x1, y1, 0.0f, 0.0f, 1.0f, 1.0f, Float(c));
}

void BeginLayers() {
  Layers& l = tg.layers;
  if (!tg.ready || !l.available || l.on) return;
  Flush();  // also whatever still samples the target from the layers before
  if (!MakeLayerTarget()) return;
  glViewport(0, 0, tg.width, tg.height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  l.on = true;
  l.started = false;
  l.next = 1;
  l.coveredAny = false;
}

void EndLayers() {
  Layers& l = tg.layers;
  if (!l.on) return;
  Flush();
  glDisable(GL_DEPTH_TEST);
  BindWindow();
  l.on = false;
  l.z = 0.0f;
  // What the layers covered goes into the window, pixel for pixel: the target's rows run from the
  // bottom, so v runs down from 1; transparent texels (nothing drawn there) are cut away.
  if (!l.coveredAny) return;
  const Pixels p = l.covered.Covered();
  const Pixels c{std::max(p.x0, 0), std::max(p.y0, 0), std::min(p.x1, tg.width - 1), std::min(p.y1, tg.height - 1)};
  if (c.x1 < c.x0 || c.y1 < c.y0) return;
  const float w = static_cast<float>(tg.width), h = static_cast<float>(tg.height);
  const float x0 = static_cast<float>(c.x0), y0 = static_cast<float>(c.y0);
  const float x1 = static_cast<float>(c.x1 + 1), y1 = static_cast<float>(c.y1 + 1);
  Batch& b = Use({Prim::Triangles, l.colour, 1, true, 1.0f}, SpanBox(c.x0, c.y0, c.x1 + 1, c.y1 + 1));
  Quad(b, x0, y0, x1, y1, x0 / w, 1.0f - y0 / h, x1 / w, 1.0f - y1 / h, Float({255, 255, 255, 255}));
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
  FlushBatch(tg.under);
  FlushBatch(tg.over);
  tg.overBoxes.clear();
  tg.overRun = false;
  for (Batch& b : tg.layers.batches) FlushBatch(b);
}

long DrawCalls() { return tg.drawCalls; }
long LinesDrawn() { return tg.lines; }

bool ReadFrame(std::vector<uint8_t>& rgb, int& width, int& height) {
  EndLayers();
  Flush();
  if (!tg.ready) return false;
  width = tg.width;
  height = tg.height;
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  std::vector<uint8_t> rows(rgb.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, tg.drawableHeight - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; y++)  // GL counts rows from the bottom
    std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &rgb[static_cast<size_t>(y) * stride]);
  return true;
}

void Clear(int r, int g, int b) {
  EndLayers();
  Flush();
  if (!tg.ready) return;
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void SetKeepsFrame(bool keeps) { tg.keepsFrame = keeps; }
bool KeepsFrame() { return tg.keepsFrame; }

bool TopLeftIs(int r, int g, int b) {
  EndLayers();
  Flush();
  if (!tg.ready) return false;
  uint8_t p[3] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, tg.drawableHeight - 1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
  return p[0] == r && p[1] == g && p[2] == b;
}

void Present() {
  EndLayers();
  Flush();
  if (!tg.ready || tg.keepsFrame) return;
  if (!tg.kept) {
    tg.kept = MakeTexture(nullptr, tg.width, tg.height, GL_NEAREST);
  } else {
    glBindTexture(GL_TEXTURE_2D, tg.kept);
  }
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, tg.drawableHeight - tg.height, tg.width, tg.height);
}

void Presented() {
  if (!tg.ready || tg.keepsFrame || !tg.kept) return;
  // The texture's rows run from the bottom as the window's do: drawn y-down, v runs from 1 to 0.
  const float w = static_cast<float>(tg.width), h = static_cast<float>(tg.height);
  Batch& b = Use({Prim::Triangles, tg.kept, 1, false, 1.0f}, BoxOf(0.0f, 0.0f, w, h));
  Quad(b, 0.0f, 0.0f, w, h, 0.0f, 1.0f, 1.0f, 0.0f, Float({255, 255, 255, 255}));
  Flush();
}

// Raw triangles carry their own colours and are drawn untextured (the white texel) with the blend the
// program has set and no alpha test. GL_TRIANGLES join the batch; other modes go straight to GL.
void RawBegin(int mode, int blend) {
  Raw& r = tg.raw;
  r.open = true;
  r.blend = blend;
  r.count = 0;
  r.batched = mode == GL_TRIANGLES;
  if (r.batched) return;
  EndLayers();
  Flush();
  if (!tg.ready) {
    r.open = false;
    return;
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_TEXTURE_2D);
  ApplyBlend(blend, false);
  ++tg.drawCalls;
  glBegin(static_cast<GLenum>(mode));
}

// Signed bytes as immediate mode turns them into floats: (2c + 1) / 255, so -128 is just below -1 and
// every negative value is black once GL clamps the colour.
float SignedByte(signed char c) { return (2.0f * static_cast<float>(c) + 1.0f) * (1.0f / 255.0f); }

void RawColor(signed char r, signed char g, signed char b, signed char a) {
  tg.raw.colour = {SignedByte(r), SignedByte(g), SignedByte(b), SignedByte(a)};
  if (tg.raw.open && !tg.raw.batched) glColor4b(r, g, b, a);
}

void RawVertex(int x, int y) {
  Raw& r = tg.raw;
  if (!r.open) return;
  if (!r.batched) {
    glVertex2i(x, y);
    return;
  }
  const Rgba c{std::clamp(r.colour.r, 0.0f, 1.0f), std::clamp(r.colour.g, 0.0f, 1.0f),
               std::clamp(r.colour.b, 0.0f, 1.0f), std::clamp(r.colour.a, 0.0f, 1.0f)};
  r.pending[r.count++] = {static_cast<float>(x), static_cast<float>(y), 0.0f, kWhiteU, kWhiteV, c};
  if (r.count < 3) return;
  // A triangle goes into a batch whole: its box is known only once its third corner is.
  r.count = 0;
  const Vertex* p = r.pending;
  Batch& b = Use({Prim::Triangles, tg.atlas, r.blend, false, 1.0f},
                 TriangleBox(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y));
  for (int i = 0; i < 3; i++) {
    b.vertices.push_back(p[i]);
    b.vertices.back().z = tg.layers.z;
  }
}

// GL drops a triangle left incomplete at glEnd, as the pending corners are here.
void RawEnd() {
  Raw& r = tg.raw;
  if (!r.open) return;
  r.open = false;
  r.count = 0;
  if (r.batched) return;
  glEnd();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
}

}  // namespace gl_render
