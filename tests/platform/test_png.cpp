#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/image.h"
#include "headless.h"
#include "in_child.h"
#include "large_files.h"
#include "scratch_dir.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(CORVANE_TEST_DATA) + "/png/" + name; }

std::array<int, 4> Pixel(const TPixmap& p, int x, int y) {
  const uint8_t* q = &p->rgba[(static_cast<size_t>(y) * p->width + x) * 4];
  return {q[0], q[1], q[2], q[3]};
}

}  // namespace

TEST(Png, EveryColourTypeDecodesToStraightRgba) {
  headless::Reset();
  struct Case {
    const char* file;
    int width, height, x, y;
    std::array<int, 4> rgba;
  };
  const Case cases[] = {
      {"rgba.png", 4, 3, 3, 2, {255, 0, 0, 127}},    {"gray16.png", 2, 5, 1, 2, {128, 128, 128, 255}},
      {"gray16.png", 2, 5, 0, 4, {0, 0, 0, 255}},    {"palette.png", 3, 3, 1, 1, {0, 255, 0, 255}},
      {"palette.png", 3, 3, 0, 0, {0, 0, 255, 255}}, {"interlaced.png", 6, 4, 5, 3, {0x33, 0x66, 0x99, 255}},
  };
  for (const Case& c : cases) {
    TPixmap p = LoadPixmapPNG(Fixture(c.file));
    ASSERT_TRUE(p) << c.file;
    EXPECT_EQ(p->width, c.width) << c.file;
    EXPECT_EQ(p->height, c.height) << c.file;
    EXPECT_EQ(Pixel(p, c.x, c.y), c.rgba) << c.file;
  }
}

TEST(Png, BrokenOrMissingFilesGiveNull) {
  headless::Reset();
  for (const char* name : {"truncated.png", "notpng.png", "missing.png"})
    EXPECT_FALSE(LoadPixmapPNG(Fixture(name))) << name;
  EXPECT_FALSE(LoadPixmapPNG(""));
  EXPECT_FALSE(LoadPixmapPNG(CORVANE_TEST_DATA));  // a folder
  EXPECT_FALSE(LoadImage(std::string("missing.png")));
  EXPECT_EQ(ImageWidth(nullptr), 0);
}

// A picture is opened without waiting: a pipe of its name is passed over like a missing file, also
// one that takes the place of a picture decoded before.
TEST(Png, APipeNamedLikeAPictureGivesNullWithoutWaiting) {
  headless::Reset();
  namespace fs = std::filesystem;
  ScratchDir dir;
  const std::string pipe = dir / "pipe.png", swapped = dir / "swapped.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::copy_file(Fixture("rgba.png"), swapped);
  const auto finished = inchild::Finishes([&] {
    EXPECT_FALSE(LoadPixmapPNG(pipe));
    EXPECT_FALSE(LoadImage(pipe));
    ASSERT_TRUE(LoadPixmapPNG(swapped));
    fs::remove(swapped);
    ASSERT_EQ(mkfifo(swapped.c_str(), 0600), 0);
    EXPECT_FALSE(LoadPixmapPNG(swapped));
  });
  EXPECT_TRUE(finished);
}

TEST(Png, ImagesAreCachedUntilTheFileChanges) {
  headless::Reset();
  namespace fs = std::filesystem;
  ScratchDir dir;
  const std::string path = dir / "picture.png";
  fs::copy_file(Fixture("rgba.png"), path, fs::copy_options::overwrite_existing);

  TImage first = LoadImage(LoadPixmapPNG(path));
  ASSERT_TRUE(first);
  EXPECT_EQ(LoadImage(LoadPixmapPNG(path)), first);  // a painter decoding on every frame gets the same image
  EXPECT_EQ(ImageWidth(first), 4);

  fs::copy_file(Fixture("interlaced.png"), path, fs::copy_options::overwrite_existing);
  TImage second = LoadImage(LoadPixmapPNG(path));
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(ImageWidth(second), 6);
  EXPECT_EQ(ImageHeight(second), 4);
}

namespace {

void Chunk(std::string& png, const char* type, const std::string& data) {
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((data.size() >> shift) & 0xFF);
  const std::string body = type + data;
  png += body;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((crc >> shift) & 0xFF);
}

// From `from` to `size`, the headers of chunks no reader knows and nothing else, so the file is sparse
// (it costs its maker no disk): libpng would read every byte and find each checksum wrong, which it
// forgives in such chunks.
void GrowWithUnknownChunks(const std::string& path, long long from, long long size) {
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  constexpr uint32_t kChunk = 4000000;
  for (long long at = from; at + kChunk + 12 <= size; at += kChunk + 12) {
    const unsigned char head[8] = {
        kChunk >> 24, (kChunk >> 16) & 0xFF, (kChunk >> 8) & 0xFF, kChunk & 0xFF, 'z', 'z', 'Z', 'z'};
    ASSERT_EQ(pwrite(fd, head, 8, at), 8);
  }
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

}  // namespace

// A picture that starts well and fails late (a header, megabytes of chunks no reader knows, then the
// end) costs one read until the file changes, not one at every draw; and a file larger than any
// picture of the program is passed over unread.
TEST(Png, APictureThatFailsIsReadOncePerStamp) {
  headless::Reset();
  namespace fs = std::filesystem;
  ScratchDir dir;
  const std::string late = dir / "late.png", huge = dir / "huge.png";
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", std::string("\0\0\0\4\0\0\0\3\x08\x06\0\0\0", 13));
  for (int i = 0; i < 32; i++) Chunk(png, "zzZz", std::string(65536, static_cast<char>(i)));
  std::ofstream(late, std::ios::binary) << png;  // no image data, no end
  const long long size = static_cast<long long>(png.size());

  long long before = largefiles::BytesRead();
  EXPECT_FALSE(LoadPixmapPNG(late));
  EXPECT_GT(largefiles::BytesRead() - before, size / 2) << "the first draw reads the file";
  before = largefiles::BytesRead();
  for (int draw = 0; draw < 5; draw++) EXPECT_FALSE(LoadImage(late));
  EXPECT_LT(largefiles::BytesRead() - before, size / 2) << "later draws read it again";
  // Changed on disk: it is read again, and decodes now that it is whole.
  fs::copy_file(Fixture("rgba.png"), late, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(LoadPixmapPNG(late));

  // A gigabyte of chunks no reader knows after the signature and IHDR, then the end without an image.
  std::ofstream(huge, std::ios::binary) << png.substr(0, 33);
  ASSERT_NO_FATAL_FAILURE(GrowWithUnknownChunks(huge, 33, 1LL << 30));
  before = largefiles::BytesRead();
  EXPECT_FALSE(LoadPixmapPNG(huge));
  EXPECT_LT(largefiles::BytesRead() - before, 1 << 20);
}

// The bound is kept while a picture is read, not only where it is opened: its owner can grow it once it
// is open. Each case opens the stream on the signature and IHDR alone, then grows the file before a
// byte is decoded.
TEST(Png, APictureThatGrowsOnceOpenIsReadNoFurtherThanAPicturesBound) {
  headless::Reset();
  constexpr long long kBound = 32LL << 20;
  ScratchDir dir;
  const std::string path = dir / "grows.png";
  std::string whole;
  {
    std::ifstream in(Fixture("rgba.png"), std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 33u);
  const std::string head = whole.substr(0, 33), tail = whole.substr(33);  // IHDR ends at 33

  // The whole picture, with a chunk no reader knows between IHDR and its image, of `size` bytes.
  auto padded = [&](long long size) {
    std::string png = head;
    Chunk(png, "zzZz", std::string(static_cast<size_t>(size - static_cast<long long>(whole.size()) - 12), 'p'));
    return png + tail;
  };
  struct Case {
    const char* what;
    long long size;
    bool decodes;
  };
  for (const Case& c : {Case{"a picture of exactly the bound decodes", kBound, true},
                        Case{"one byte more is refused", kBound + 1, false}}) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << head;
    TStream stream = ReadStream(path);
    ASSERT_TRUE(stream);
    const std::string png = padded(c.size);
    ASSERT_EQ(static_cast<long long>(png.size()), c.size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << png;
    TPixmapObj out;
    EXPECT_EQ(platform_internal::DecodePNG(stream, path, out), c.decodes);
    if (c.decodes) {
      EXPECT_EQ(out.width, 4);
    }
  }

  // Grown sparse to 4 GiB: refused at the bound, having read little more than it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << head;
  TStream stream = ReadStream(path);
  ASSERT_TRUE(stream);
  ASSERT_NO_FATAL_FAILURE(GrowWithUnknownChunks(path, 33, 4LL << 30));
  const long long before = largefiles::BytesRead();
  TPixmapObj out;
  EXPECT_FALSE(platform_internal::DecodePNG(stream, path, out));
  EXPECT_LT(largefiles::BytesRead() - before, kBound + (1 << 20));
}

TEST(Png, TheProgramsOwnPicturesDecode) {
  headless::Reset();
  const std::string res = std::string(CORVANE_TEST_DATA) + "/../../Resources/";
  TPixmap title = LoadPixmapPNG(res + "corvane.png");
  TPixmap knob = LoadPixmapPNG(res + "fader.png");
  ASSERT_TRUE(title);
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob->height, 2 * knob->width);  // the knob is drawn w by 2w
}
