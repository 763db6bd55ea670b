// PNG decoding with libpng and the image cache. Images are cached by path, so a painter that loads
// the same file on every frame gets the same image (and the same texture) back.
//
// A picture is read through a read stream (opened without blocking, a regular file only), as a chosen
// sound file is: the pictures are looked up in the working folder first, where a pipe of their name
// (in /tmp, or unpacked from an archive) would otherwise stop the window at its next draw. A pipe or
// folder there is passed over like a missing file. So is a file larger than any picture of the program
// needs (kMostPictureBytes): one of unknown chunks would be read through before it failed. That bound
// is kept while the picture is read, not only at the open: whoever owns a picture in the working folder
// can grow it (sparse chunks cost no disk) once it is open, so every byte libpng takes from the stream
// is counted, and a picture that would read past the bound fails there as a broken one. A picture that
// failed to decode is remembered with its stamp and not read again until the file changes, so a broken
// one in the working folder costs one read, not one at every draw. No chunk but those that make the
// pixels is kept or inflated, so a picture costs its pixels and libpng's small buffers, whatever its
// other chunks hold or claim.
#include <png.h>

#include <climits>
#include <map>
#include <memory>

#include "image.h"

namespace platform_internal {

namespace {

// A cached decode, or a failed one, holds only while the file on disk is unchanged.
struct CachedPixmap {
  std::weak_ptr<TPixmapObj> pixmap;
  TFileStamp stamp;
  bool failed = false;
};

// The title and knob pictures are a few hundred kilobytes at most.
constexpr long long kMostPictureBytes = 32LL << 20;
static_assert(kMostPictureBytes <= INT_MAX, "a read within the bound is one ReadBytes call");

std::map<std::string, CachedPixmap>& PixmapCache() {
  static std::map<std::string, CachedPixmap> cache;
  return cache;
}

std::map<std::string, std::shared_ptr<TImageObj>>& ImageCache() {
  static std::map<std::string, std::shared_ptr<TImageObj>> cache;
  return cache;
}

// The stream a picture is read from, and how much more of it a picture may take.
struct PictureSource {
  const TStream* stream;
  long long left;
};

// Reads exactly `count` bytes within what the picture may still take; false at the bound, at the
// file's end and on an error.
bool ReadPicture(PictureSource& source, void* to, size_t count) {
  if (count > static_cast<unsigned long long>(source.left)) return false;
  source.left -= static_cast<long long>(count);
  return ReadBytes(*source.stream, to, static_cast<int>(count)) == static_cast<int>(count);
}

// libpng's reads come from the stream; a file that ends early, or goes on past any picture's size, is
// a broken one.
void ReadFromStream(png_structp png, png_bytep to, size_t count) {
  if (!ReadPicture(*static_cast<PictureSource*>(png_get_io_ptr(png)), to, count))
    png_error(png, "the file ended early or grew past a picture's size");
}

// A broken file is an ordinary outcome (the caller gets Null); libpng must not print about it.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

bool DecodePNG(const std::string& path, TPixmapObj& out, bool* opened) {
  if (opened) *opened = false;
  if (path.empty()) return false;
  TStream file = ReadStream(path);
  if (!file) return false;
  if (opened) *opened = true;
  // Too large already: refused without a read. The reads themselves keep the bound after this.
  if (StreamSize(file) > kMostPictureBytes) return false;
  return DecodePNG(file, path, out);
}

bool DecodePNG(const TStream& file, const std::string& path, TPixmapObj& out) {
  if (!file) return false;
  PictureSource source{&file, kMostPictureBytes};
  unsigned char sig[8];
  if (!ReadPicture(source, sig, 8) || png_sig_cmp(sig, 0, 8) != 0) return false;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Every failure inside libpng longjmps here. The buffers live in memory (their addresses are taken),
  // so they are intact after the jump and freed normally on return.
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadFromStream);
  png_set_sig_bytes(png, 8);
  // Only the header, the palette, its transparency and the image data make the pixels; libpng keeps
  // the rest (text, suggested palettes, profiles) in memory and allocates a text chunk's claimed
  // length before reading it, so a few bytes could cost gigabytes. Every other chunk is passed over
  // as it is read, its bytes still counted against the bound.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info);
  png_uint_32 h = png_get_image_height(png, info);
  // The program's pictures are small; a header claiming gigabytes is a broken or hostile file.
  if (w == 0 || h == 0 || static_cast<unsigned long long>(w) * h > 16ULL * 1024 * 1024) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  int colorType = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  pixels.resize(static_cast<size_t>(w) * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba = std::move(pixels);
  out.path = path;
  return true;
}

namespace {
TextureReleaser textureReleaser = nullptr;
}

void SetTextureReleaser(TextureReleaser releaser) { textureReleaser = releaser; }

void ClearImageCache() {
  PixmapCache().clear();
  ImageCache().clear();
}

}  // namespace platform_internal

TImageObj::~TImageObj() {
  if (texture && platform_internal::textureReleaser) platform_internal::textureReleaser(texture, textureWindow);
}

TPixmap LoadPixmapPNG(const std::string& path) {
  const TFileStamp stamp = FileStamp(path);
  if (stamp.size < 0 || stamp.size > platform_internal::kMostPictureBytes) return nullptr;  // missing, or no picture
  auto& cache = platform_internal::PixmapCache();
  auto it = cache.find(path);
  if (it != cache.end() && it->second.stamp == stamp) {
    if (it->second.failed) return nullptr;
    if (auto cached = it->second.pixmap.lock()) return cached;
  }
  auto pixmap = std::make_shared<TPixmapObj>();
  bool opened = false;
  if (!platform_internal::DecodePNG(path, *pixmap, &opened)) {
    if (opened) cache[path] = {{}, stamp, true};
    return nullptr;
  }
  cache[path] = {pixmap, stamp};
  return pixmap;
}

TImage LoadImage(const TPixmap& pixmap, int /*flags*/) {
  if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0) return nullptr;
  auto& cache = platform_internal::ImageCache();
  auto it = cache.find(pixmap->path);
  if (!pixmap->path.empty() && it != cache.end() && it->second->pixmap == pixmap) return it->second;
  auto image = std::make_shared<TImageObj>();
  image->pixmap = pixmap;
  image->path = pixmap->path;
  if (!pixmap->path.empty()) cache[pixmap->path] = image;
  return image;
}

TImage LoadImage(const std::string& path, int flags) { return LoadImage(LoadPixmapPNG(path), flags); }

int ImageWidth(const TImage& image) { return image ? image->pixmap->width : 0; }
int ImageHeight(const TImage& image) { return image ? image->pixmap->height : 0; }
