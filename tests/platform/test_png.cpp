#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "common/image.h"
#include "headless.h"
#include "in_child.h"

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

TEST(Png, TheProgramsOwnPicturesDecode) {
  headless::Reset();
  const std::string res = std::string(CORVANE_TEST_DATA) + "/../../Resources/";
  TPixmap title = LoadPixmapPNG(res + "corvane.png");
  TPixmap knob = LoadPixmapPNG(res + "fader.png");
  ASSERT_TRUE(title);
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob->height, 2 * knob->width);  // the knob is drawn w by 2w
}
