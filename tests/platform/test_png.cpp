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
  const fs::path dir = fs::temp_directory_path() / ("corvane_png_pipe_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pipe = (dir / "pipe.png").string(), swapped = (dir / "swapped.png").string();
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
  fs::remove_all(dir);
  EXPECT_TRUE(finished);
}

TEST(Png, ImagesAreCachedUntilTheFileChanges) {
  headless::Reset();
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("corvane_png_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "picture.png").string();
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
  fs::remove_all(dir);
}

namespace {

void Chunk(std::string& png, const char* type, const std::string& data) {
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((data.size() >> shift) & 0xFF);
  const std::string body = type + data;
  png += body;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((crc >> shift) & 0xFF);
}

}  // namespace

// A picture that starts well and fails late (a header, megabytes of chunks no reader knows, then the
// end) costs one read until the file changes, not one at every draw; and a file larger than any
// picture of the program is passed over unread.
TEST(Png, APictureThatFailsIsReadOncePerStamp) {
  headless::Reset();
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("corvane_png_late_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string late = (dir / "late.png").string(), huge = (dir / "huge.png").string();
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

  // A gigabyte of chunks no reader knows, sparse (it costs its maker no disk): only their headers are
  // written, so libpng would read every byte and find each checksum wrong, which it forgives in such
  // chunks, before the file ends without an image.
  {
    std::ofstream(huge, std::ios::binary) << png.substr(0, 33);  // the signature and IHDR
    const int fd = open(huge.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    constexpr uint32_t kChunk = 4000000;
    for (long long at = 33; at + kChunk + 12 <= (1LL << 30); at += kChunk + 12) {
      const unsigned char head[8] = {kChunk >> 24, (kChunk >> 16) & 0xFF, (kChunk >> 8) & 0xFF, kChunk & 0xFF,
                                     'z', 'z', 'Z', 'z'};
      ASSERT_EQ(pwrite(fd, head, 8, at), 8);
    }
    ASSERT_EQ(ftruncate(fd, 1LL << 30), 0);
    close(fd);
  }
  before = largefiles::BytesRead();
  EXPECT_FALSE(LoadPixmapPNG(huge));
  EXPECT_LT(largefiles::BytesRead() - before, 1 << 20);
  fs::remove_all(dir);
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
