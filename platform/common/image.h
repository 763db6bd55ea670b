// Decoded pictures and the images drawn from them. A backend keeps its own texture handle in the
// image; the handle is tagged with the window it was made for, so a new window re-uploads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

struct TPixmapObj {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom, straight alpha
  std::string path;
};

struct TImageObj {
  TPixmap pixmap;
  std::string path;
  unsigned texture = 0;    // backend handle, 0 when not uploaded
  int textureWindow = -1;  // which window the handle belongs to
  TImageObj() = default;
  TImageObj(const TImageObj&) = delete;
  TImageObj& operator=(const TImageObj&) = delete;
  ~TImageObj();
};

namespace platform_internal {

// Decodes a PNG file into 8-bit RGBA; false when the file is missing or not a readable PNG. `opened`,
// where given, tells whether the file itself was opened (a failure then lies in the file, not in a
// missing name or a shortage of handles).
bool DecodePNG(const std::string& path, TPixmapObj& out, bool* opened = nullptr);

// The same from a stream already open on the picture, `path` naming it in `out`. No more than a
// picture's bound (32 MiB) is read, however large the file is or becomes while it is read, and nothing
// past its last row; a picture that would need more, or image data far longer than its pixels could
// need, is a broken one. A failed decode keeps nothing.
bool DecodePNG(const TStream& file, const std::string& path, TPixmapObj& out);

// The backend frees an image's texture through this when the image goes (none in the headless backend).
using TextureReleaser = void (*)(unsigned texture, int window);
void SetTextureReleaser(TextureReleaser releaser);

// Forgets every cached image and pixmap (headless reset).
void ClearImageCache();

}  // namespace platform_internal
