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
// other chunks hold or claim. The image data costs what the pixels need too: once the last row is
// decoded nothing more is read or inflated (the rest of the compressed stream, which can inflate to
// gigabytes, its checksum and the chunks after it), so a picture whose rows are all there draws
// whatever follows them, and image data far longer than its pixels could need is refused as broken.
// A decode that fails, wherever it fails, frees everything it took.
#include <png.h>

#include <climits>
#include <map>
#include <memory>
#include <new>
#include <vector>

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

// What a decode holds while libpng reads. libpng ends every failure with a longjmp out of its calls,
// and a local of the function that called setjmp, changed after it, holds no reliable value once the
// jump lands: the optimiser may keep it in a register that the jump puts back as it was at the setjmp.
// A pixel buffer sized there reads back empty after the jump and is never freed. So everything a decode
// changes lives here, in the object behind libpng's io pointer, and is freed by its destructor however
// libpng ends.
struct PictureRead {
  explicit PictureRead(const TStream& file) : stream(&file), size(StreamSize(file)) {}
  const TStream* stream;
  long long size;                      // the file's size when it was opened
  long long left = kMostPictureBytes;  // bytes the file may still give
  long long imageDataLeft = 0;         // bytes of image data the pixels may still need
  png_uint_32 width = 0, height = 0;  // set once the rows are laid out
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
};

// Reads exactly `count` bytes within what the picture may still take; false at the bound, at the
// file's end and on an error.
bool ReadPicture(PictureRead& read, void* to, size_t count) {
  if (count > static_cast<unsigned long long>(read.left)) return false;
  read.left -= static_cast<long long>(count);
  return ReadBytes(*read.stream, to, static_cast<int>(count)) == static_cast<int>(count);
}

// How much compressed image data the pixels of this header could need. Deflate at its worst (a block
// of fixed codes over bytes it cannot shorten) writes 9 bits for a byte; a writer that flushes after
// each row adds up to 10 bytes a row (a stored block's header and an empty block); the rest covers
// zlib's header and check and any writer's odd habits. An honest picture stays well inside it; a
// stream far longer (megabytes of empty blocks before a small picture's rows, each making zlib build
// its tables again) is a broken one.
long long MostImageData(png_uint_32 width, png_uint_32 height, int bitsPerPixel, bool interlaced) {
  long long raw = 0, rows = 0;
  const auto pass = [&](png_uint_32 w, png_uint_32 h) {
    if (w == 0 || h == 0) return;
    raw += static_cast<long long>(h) * (1 + (static_cast<long long>(w) * bitsPerPixel + 7) / 8);
    rows += h;
  };
  if (interlaced) {
    for (int p = 0; p < 7; ++p) pass(PNG_PASS_COLS(width, p), PNG_PASS_ROWS(height, p));
  } else {
    pass(width, height);
  }
  return raw + raw / 8 + 12 * rows + (64 << 10);
}

// Whether libpng has decoded the last row: then it only looks for the end of the compressed stream,
// inflating whatever follows, which may be gigabytes. Interlaced rows are read once in every pass, and
// libpng counts the pass on to 7 after the last.
bool AllRowsDecoded(png_structp png, const PictureRead& read) {
  if (read.height == 0) return false;  // the rows are not laid out yet
  return png_get_current_pass_number(png) >= 7 || png_get_current_row_number(png) >= read.height;
}

constexpr png_uint_32 kImageData = 0x49444154;  // "IDAT"

// Compressed image data libpng takes in one read. What it holds when the last row is done is inflated
// before the next read can stop it, up to 1032 bytes for each byte; a kilobyte keeps that near a
// megabyte, and honest pictures read as fast.
constexpr long long kImageDataReadBytes = 1024;

// libpng's reads come from the stream; a file that ends early, or goes on past any picture's size or
// past the image data its pixels could need, is a broken one. Once the last row is decoded nothing more
// is read: libpng is stopped there, and the picture is whole whatever follows.
void ReadFromStream(png_structp png, png_bytep to, size_t count) {
  auto& read = *static_cast<PictureRead*>(png_get_io_ptr(png));
  if (AllRowsDecoded(png, read)) png_longjmp(png, 1);
  const bool imageData = png_get_io_state(png) == (PNG_IO_READING | PNG_IO_CHUNK_DATA) &&
                         png_get_io_chunk_type(png) == kImageData;
  if (imageData) {
    if (count > static_cast<unsigned long long>(read.imageDataLeft))
      png_error(png, "more image data than the pixels could need");
    read.imageDataLeft -= static_cast<long long>(count);
  }
  if (!ReadPicture(read, to, count)) png_error(png, "the file ended early or grew past a picture's size");
  // libpng asks for its reads whole, so a file that ends within the last one would fail before the
  // rows it holds are decoded: near the end the reads ask for what the file has left.
  const long long rest = read.size - (kMostPictureBytes - read.left);
  const long long next = rest > 0 && rest < kImageDataReadBytes ? rest : kImageDataReadBytes;
  png_set_compression_buffer_size(png, static_cast<size_t>(next));
}

// A broken file is an ordinary outcome (the caller gets Null); libpng must not print about it.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// The whole decode into `read`, run under libpng's jump. False for a picture refused here (too large,
// or pixels that are not rows of 8-bit RGBA once converted); a failure inside libpng jumps out instead.
// No object with a destructor may live in this frame or below it while libpng runs.
bool DecodeRows(png_structp png, png_infop info, PictureRead& read) {
  png_set_read_fn(png, &read, ReadFromStream);
  png_set_sig_bytes(png, 8);
  png_set_compression_buffer_size(png, static_cast<size_t>(kImageDataReadBytes));
  // The stream's check follows its last row, and the rows are whole without it; zlib would find it
  // wrong while it inflates the last row and fail the picture.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  // Only the header, the palette, its transparency and the image data make the pixels; libpng keeps
  // the rest (text, suggested palettes, profiles) in memory and allocates a text chunk's claimed
  // length before reading it, so a few bytes could cost gigabytes. Every other chunk is passed over
  // as it is read, its bytes still counted against the bound.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  // The program's pictures are small; a header claiming gigabytes is a broken or hostile file.
  if (w == 0 || h == 0 || static_cast<unsigned long long>(w) * h > 16ULL * 1024 * 1024) return false;
  const int colorType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  read.imageDataLeft = MostImageData(w, h, png_get_channels(png, info) * depth,
                                     png_get_interlace_type(png, info) != PNG_INTERLACE_NONE);
  if (depth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return false;
  try {
    read.pixels.resize(static_cast<size_t>(w) * h * 4);
    read.rows.resize(h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (png_uint_32 y = 0; y < h; ++y) read.rows[y] = read.pixels.data() + static_cast<size_t>(y) * w * 4;
  read.width = w;
  read.height = h;
  png_read_image(png, read.rows.data());
  return true;
}

// Runs the decode under libpng's error jump; false when it refused or libpng jumped out of it.
// Nothing in this frame changes after the setjmp, so the jump leaves nothing here to lose, and the
// decode's results are in `read`. Never inlined: the setjmp must stay in a frame of its own.
[[gnu::noinline]] bool UnderLibpng(png_structp png, png_infop info, PictureRead& read) {
  if (setjmp(png_jmpbuf(png))) return false;
  return DecodeRows(png, info, read);
}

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
  PictureRead read(file);
  unsigned char sig[8];
  if (!ReadPicture(read, sig, 8) || png_sig_cmp(sig, 0, 8) != 0) return false;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // libpng goes on past the last row (the rest of the stream, its checksum, the chunks after it) and
  // its next read stops it there; whatever fails after the last row, the rows are whole.
  const bool whole = UnderLibpng(png, info, read) || AllRowsDecoded(png, read);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!whole) return false;  // `read` frees whatever the decode had laid out

  out.width = static_cast<int>(read.width);
  out.height = static_cast<int>(read.height);
  out.rgba = std::move(read.pixels);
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
