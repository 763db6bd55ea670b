// Keeps an off-screen RGB8 texture, attached to its own framebuffer, of the size given, and
// switches drawing into it and back. Each method first calls gl_render::Flush, so drawing queued
// for whatever framebuffer was bound before lands there and not in the next one. Enter binds the
// canvas and turns ties off. Leave binds the default framebuffer again and turns ties back on.
// Read copies the pixels out and then rebinds whatever framebuffer was bound when it was called.
#define GL_GLEXT_PROTOTYPES 1
#include "upright_canvas.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>

#include "sdl/sdl_gl_render.h"
#include "sdl/sdl_gl_ties.h"

UprightCanvas::UprightCanvas(int width, int height) : width_(width), height_(height) {
  gl_render::Flush();
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // No pixel data is given, so the canvas holds undefined contents until something is drawn or
  // cleared into it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

UprightCanvas::~UprightCanvas() {
  gl_render::Flush();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &colour_);
}

void UprightCanvas::Enter() {
  gl_render::Flush();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_render::ties::SetOn(false);
}

void UprightCanvas::Leave() {
  gl_render::Flush();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_render::ties::SetOn(true);
}

std::vector<uint8_t> UprightCanvas::Read() {
  gl_render::Flush();
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  const size_t stride = static_cast<size_t>(width_) * 3;
  std::vector<uint8_t> rows(stride * height_), rgb(rows.size());
  // Rows are packed with no padding so that they match stride; with the default alignment of 4, a
  // 5-pixel row of 15 bytes would be padded to 16 and glReadPixels would run past the end of rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  for (int y = 0; y < height_; y++)  // GL counts rows from the bottom
    std::copy_n(&rows[static_cast<size_t>(height_ - 1 - y) * stride], stride, &rgb[static_cast<size_t>(y) * stride]);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  return rgb;
}
