#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/image.h"
#include "headless.h"
#include "in_child.h"
#include "large_files.h"
#include "png_bytes.h"
#include "scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it; g++ ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using pngbytes::Chunk;
using pngbytes::Deflate;
using pngbytes::Deflated;
using pngbytes::Picture;
using pngbytes::Zlib;

constexpr size_t kAfterHeader = 33;  // the signature and IHDR

std::string Fixture(const std::string& name) { return std::string(CORVANE_TEST_DATA) + "/png/" + name; }

std::string FixtureBytes(const std::string& name) {
  std::ifstream in(Fixture(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::array<int, 4> Pixel(const TPixmapObj& p, int x, int y) {
  const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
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
    EXPECT_EQ(Pixel(*p, c.x, c.y), c.rgba) << c.file;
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
  std::ofstream(huge, std::ios::binary) << png.substr(0, kAfterHeader);
  ASSERT_NO_FATAL_FAILURE(GrowWithUnknownChunks(huge, kAfterHeader, 1LL << 30));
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
  const std::string whole = FixtureBytes("rgba.png");
  ASSERT_GT(whole.size(), kAfterHeader);
  const std::string head = whole.substr(0, kAfterHeader), tail = whole.substr(kAfterHeader);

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
  // What lies past the last row is not read: a picture one byte over the bound whose rows end within
  // it decodes, and one whose image data starts at the bound is refused.
  const long long atTheBound = kBound + static_cast<long long>(tail.size()) - 8;
  for (const Case& c : {Case{"a picture of exactly the bound decodes", kBound, true},
                        Case{"one byte more, its rows within the bound, decodes", kBound + 1, true},
                        Case{"one whose image data starts at the bound is refused", atTheBound, false}}) {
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
  ASSERT_NO_FATAL_FAILURE(GrowWithUnknownChunks(path, kAfterHeader, 4LL << 30));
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

namespace {

// Where the first chunk of `type` starts in `png`.
size_t ChunkAt(const std::string& png, const char* type) {
  size_t at = 8;
  while (at + 8 <= png.size() && png.compare(at + 4, 4, type) != 0) {
    const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(png[at + i])); };
    at += 12 + (byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
  }
  return at;
}

// Writes `png` to `path` and decodes it, uncached; `cost` gets the peak of memory the decode took above
// what the process held, or -1 where the kernel keeps no peak that can be reset.
bool DecodeBytes(const std::string& path, const std::string& png, TPixmapObj& out, long long* cost = nullptr) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << png;
  const bool peakKnown = cost && largefiles::ResetPeakMemory();
  const long long resident = largefiles::ResidentMemory();
  const bool decoded = platform_internal::DecodePNG(path, out);
  if (cost) *cost = peakKnown ? largefiles::PeakMemory() - resident : -1;
  return decoded;
}

}  // namespace

// The program uses none of a picture's text or other notes, so none of them is inflated or kept: a small
// picture whose text chunks inflate to gigabytes costs what the bare picture costs, wherever the chunks
// stand.
TEST(Png, TextThatInflatesToGigabytesCostsNoMoreThanThePicture) {
  headless::Reset();
  ScratchDir dir;
  const std::string png = FixtureBytes("rgba.png");
  TPixmapObj plain, laden;
  long long plainCost = 0, ladenCost = 0;
  ASSERT_TRUE(DecodeBytes(dir / "plain.png", png, plain, &plainCost));
  if (plainCost < 0) GTEST_SKIP() << "the kernel keeps no resettable peak";

  // Each chunk inflates to 7 MiB, within the most libpng would inflate of one.
  const std::string text = Deflated(std::string(7 << 20, 'x'));
  std::string early, late;
  for (int i = 0; i < 150; i++) {
    Chunk(early, "zTXt", std::string("Comment\0\0", 9) + text);
    Chunk(early, "iTXt", std::string("XML:com.adobe.xmp\0\1\0\0\0", 22) + text);
  }
  for (int i = 0; i < 8; i++) Chunk(late, "zTXt", std::string("Comment\0\0", 9) + text);
  std::string big = png;
  big.insert(ChunkAt(big, "IEND"), late);
  big.insert(kAfterHeader, early);
  ASSERT_LT(big.size(), 4u << 20);  // a few megabytes on disk for more than 2 GB of text

  ASSERT_TRUE(DecodeBytes(dir / "laden.png", big, laden, &ladenCost));
  EXPECT_LT(ladenCost, plainCost + (4 << 20)) << "bytes of memory taken";
  EXPECT_EQ(laden.rgba, plain.rgba);
}

// A chunk's claimed length is never allocated before its bytes are there: in a 44-byte file, one that
// claims 2^31-1 bytes is refused at once, whichever chunk libpng would have kept.
TEST(Png, AChunkClaimingTwoGigabytesIsNotAllocated) {
  headless::Reset();
  ScratchDir dir;
  const std::string head = FixtureBytes("rgba.png").substr(0, kAfterHeader);
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP", "eXIf", "zzZz"}) {
    SCOPED_TRACE(type);
    const std::string png = head + std::string("\x7f\xff\xff\xff", 4) + type + "abc";
    ASSERT_EQ(png.size(), 44u);
    TPixmapObj out;
    long long cost = 0;
    EXPECT_FALSE(DecodeBytes(dir / "claims.png", png, out, &cost));
    if (cost >= 0) {
      EXPECT_LT(cost, 4 << 20) << "bytes of memory taken";
    }
  }
}

// The notes that ordinary tools write into a picture leave its pixels as they were, while the chunks
// that make the pixels (a palette's transparency here) still make them.
TEST(Png, OrdinaryMetadataLeavesThePixelsAsTheyWere) {
  headless::Reset();
  ScratchDir dir;
  std::string icc(132, '\0');  // a profile's header with no tags: size, 'acsp', a monitor's RGB to XYZ
  icc[3] = static_cast<char>(132);
  icc.replace(8, 2, "\x04\x30", 2);
  icc.replace(12, 12, "mntrRGB XYZ ");
  icc.replace(36, 4, "acsp");
  icc.replace(68, 12, std::string("\0\0\xf6\xd6\0\1\0\0\0\0\xd3\x2d", 12));  // the D50 white
  const std::string xmp =
      "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"a drawing program\"/></rdf:RDF>"
      "</x:xmpmeta><?xpacket end=\"w\"?>";
  struct Note {
    const char* type;
    std::string data;
  };
  const Note notes[] = {
      {"gAMA", std::string("\0\0\xb1\x8f", 4)},
      {"cHRM", std::string("\0\0\x7a\x26\0\0\x80\x84\0\0\xfa\0\0\0\x80\xe8\0\0\x75\x30\0\0\xea\x60\0\0\x3a\x98\0\0\x17\x70",
                           32)},
      {"sRGB", std::string("\0", 1)},
      {"iCCP", std::string("sRGB\0\0", 6) + Deflated(icc)},
      {"pHYs", std::string("\0\0\x0b\x13\0\0\x0b\x13\1", 9)},
      {"tIME", std::string("\x07\xea\x0c\x0d\x15\x25\x00", 7)},
      {"tEXt", std::string("Software\0a drawing program", 26)},
      {"zTXt", std::string("Comment\0\0", 9) + Deflated("drawn for the title")},
      {"iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp},
      {"sPLT", std::string("colours\0\x08\xff\0\0\xff\0\x10\0\xff\0\xff\0\x08", 21)},
  };
  std::string all;
  for (const Note& n : notes) Chunk(all, n.type, n.data);

  for (const char* name : {"rgba.png", "gray16.png", "palette.png", "interlaced.png"}) {
    const std::string png = FixtureBytes(name);
    TPixmapObj plain;
    ASSERT_TRUE(DecodeBytes(dir / "plain.png", png, plain)) << name;
    auto expectSamePixels = [&](const char* what, const std::string& notes) {
      std::string noted = png;
      noted.insert(kAfterHeader, notes);
      TPixmapObj out;
      ASSERT_TRUE(DecodeBytes(dir / "noted.png", noted, out)) << name << " with " << what;
      EXPECT_EQ(out.width, plain.width) << name << " with " << what;
      EXPECT_EQ(out.height, plain.height) << name << " with " << what;
      EXPECT_EQ(out.rgba, plain.rgba) << name << " with " << what;
    };
    for (const Note& n : notes) {
      std::string chunk;
      Chunk(chunk, n.type, n.data);
      expectSamePixels(n.type, chunk);
    }
    expectSamePixels("all of them", all);
  }

  // As a tool writes a picture with notes of its own: ImageMagick adds its gAMA, cHRM, dates and text.
  const std::string tooled = dir / "tooled.png";
  const std::string command = "convert '" + Fixture("rgba.png") + "' -set comment 'drawn for the title' " +
                              "-density 72 'PNG32:" + tooled + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  TPixmapObj plain, out;
  ASSERT_TRUE(platform_internal::DecodePNG(Fixture("rgba.png"), plain));
  ASSERT_TRUE(platform_internal::DecodePNG(tooled, out));
  EXPECT_EQ(out.rgba, plain.rgba);

  // A palette's transparency still comes through with every note around it.
  std::string transparent = FixtureBytes("palette.png");
  std::string tRNS;
  Chunk(tRNS, "tRNS", std::string("\x00", 1));
  transparent.insert(ChunkAt(transparent, "IDAT"), tRNS);
  transparent.insert(kAfterHeader, all);
  TPixmapObj seen;
  ASSERT_TRUE(DecodeBytes(dir / "transparent.png", transparent, seen));
  EXPECT_EQ(Pixel(seen, 0, 0), (std::array<int, 4>{0, 0, 255, 0}));
  EXPECT_EQ(Pixel(seen, 1, 1), (std::array<int, 4>{0, 255, 0, 255}));
}

namespace {

// Colours that change across the picture, so a row out of place shows, or bytes no coder can shorten.
std::string Rows(int w, int h, bool noise = false) {
  std::minstd_rand random(7);
  return pngbytes::Rows(w, h, [&](int x, int y, std::string& rows) {
    if (noise) {
      for (int c = 0; c < 4; c++) rows += static_cast<char>(random() >> 8);
    } else {
      rows += {static_cast<char>(x), static_cast<char>(y), static_cast<char>(x ^ y), '\xff'};
    }
  });
}

// The rows of a picture's image data, inflated (the fixtures have one IDAT chunk).
std::string RowsOf(const std::string& png) {
  const size_t at = ChunkAt(png, "IDAT");
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(png[at + i])); };
  const std::string data = png.substr(at + 8, byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string rows;
  char buffer[4096];
  int ret = Z_OK;
  while (ret == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    ret = inflate(&z, Z_NO_FLUSH);
    rows.append(buffer, sizeof buffer - z.avail_out);
  }
  EXPECT_EQ(ret, Z_STREAM_END);
  inflateEnd(&z);
  return rows;
}

// `png` with its image data in place of its own, and nothing after that.
std::string WithImageData(const std::string& png, const std::string& imageData) {
  std::string out = png.substr(0, ChunkAt(png, "IDAT"));
  Chunk(out, "IDAT", imageData);
  return out;
}

// Memory the process holds for what it allocated: resident memory, or under AddressSanitizer, which
// keeps freed memory in quarantine, the bytes allocated and not yet freed.
long long HeldMemory() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  return largefiles::ResidentMemory();
#endif
}

}  // namespace

// Once the last row is decoded nothing more is read or inflated: in every colour type, interlaced or
// not, the rows draw whatever follows them, and the picture costs the reads of its own bytes.
TEST(Png, NothingPastTheLastRowIsReadOrInflated) {
  headless::Reset();
  ScratchDir dir;
  // Eight megabytes of zeros a block, a thousand to one, reaching back to nothing before them.
  const std::string zeros = Deflate(std::string(8 << 20, '\0'), Z_FULL_FLUSH, 9);
  std::string gigabytes;
  for (int i = 0; i < 256; i++) gigabytes += zeros;
  const std::string lastBlock("\x03\x00", 2);  // an empty block that ends the stream

  for (const char* name : {"rgba.png", "gray16.png", "palette.png", "interlaced.png"}) {
    const std::string fixture = FixtureBytes(name);
    const std::string rows = RowsOf(fixture);
    const std::string open = Zlib(Deflate(rows, Z_FULL_FLUSH), rows);
    const std::string allRows = open.substr(0, open.size() - 4);  // every row, the stream left open
    TPixmapObj plain;
    ASSERT_TRUE(DecodeBytes(dir / "plain.png", fixture, plain)) << name;

    std::string cut = WithImageData(fixture, allRows + gigabytes + lastBlock);
    cut.resize(ChunkAt(cut, "IDAT") + 8 + allRows.size());
    const std::string endless = WithImageData(fixture, allRows + gigabytes + lastBlock + open.substr(open.size() - 4));
    std::string damagedEnd = WithImageData(fixture, allRows + lastBlock + "chck");
    damagedEnd[damagedEnd.size() - 1] ^= 0x55;  // the IDAT chunk's checksum
    damagedEnd += "\0\0\0\0IE";
    struct Case {
      const char* what;
      std::string png;
    };
    const Case cases[] = {
        {"2 GiB of stream past the rows", endless},
        {"a little more data past the rows", WithImageData(fixture, allRows + zeros + lastBlock)},
        {"the stream cut off after the rows", WithImageData(fixture, allRows)},
        {"the file cut off after the rows", cut},
        {"a damaged check, chunk checksum and end", damagedEnd},
        {"damaged data past a little more", WithImageData(fixture, allRows + zeros + std::string(64, '\xff'))},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      TPixmapObj out;
      const long long before = largefiles::BytesRead();
      ASSERT_TRUE(DecodeBytes(dir / "long.png", c.png, out));
      EXPECT_LT(largefiles::BytesRead() - before, static_cast<long long>(fixture.size()) + (64 << 10))
          << "bytes read";
      EXPECT_EQ(out.width, plain.width);
      EXPECT_EQ(out.rgba, plain.rgba);
    }
  }
}

// Image data far longer than its pixels could need is refused, having read no more than they could
// need; the longest that honest writers make still decodes.
TEST(Png, ImageDataFarLongerThanItsPixelsIsRefused) {
  headless::Reset();
  ScratchDir dir;
  const std::string noise = Rows(64, 64, true), thin = Rows(1, 16384, true);
  std::string emptyBlocks;
  for (int i = 0; i < (4 << 20) / 5; i++) emptyBlocks += std::string("\x00\x00\x00\xff\xff", 5);
  struct Case {
    const char* what;
    int width, height;
    const std::string& rows;
    std::string blocks;
    bool decodes;
  };
  const Case cases[] = {
      {"stored", 64, 64, noise, Deflate(noise, Z_FINISH, 0), true},
      {"stored a row a block", 64, 64, noise, Deflate(noise, Z_FINISH, 0, Z_DEFAULT_STRATEGY, 257), true},
      {"fixed codes only", 64, 64, noise, Deflate(noise, Z_FINISH, 9, Z_FIXED), true},
      {"a thin picture stored a row a block", 1, 16384, thin, Deflate(thin, Z_FINISH, 0, Z_DEFAULT_STRATEGY, 5), true},
      {"4 MiB of empty blocks before the rows", 64, 64, noise, emptyBlocks + Deflate(noise, Z_FINISH), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string png = Picture(c.width, c.height, Zlib(c.blocks, c.rows));
    TPixmapObj out;
    const long long before = largefiles::BytesRead();
    EXPECT_EQ(DecodeBytes(dir / "long.png", png, out), c.decodes);
    const long long read = largefiles::BytesRead() - before;
    if (c.decodes) {
      ASSERT_EQ(out.rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
      EXPECT_EQ(out.rgba[4 * c.width - 1], static_cast<uint8_t>(c.rows[4 * c.width])) << "the first row's last byte";
      EXPECT_EQ(out.rgba.back(), static_cast<uint8_t>(c.rows.back()));
    } else {
      EXPECT_LT(read, 256 << 10) << "bytes read";
    }
  }
}

// A decode that fails once its pixels are laid out frees them: ten decodes of a 2048x2048 picture whose
// image data stops half-way hold no more memory than the first did.
TEST(Png, APictureThatFailsAfterItsPixelsAreLaidOutKeepsNothing) {
  headless::Reset();
  ScratchDir dir;
  constexpr long long kPixelBytes = 2048LL * 2048 * 4;
  const std::string path = dir / "half.png";
  {
    const std::string rows = Rows(2048, 2048);
    const std::string imageData = Zlib(Deflate(rows, Z_FINISH, 1), rows);
    const std::string png = Picture(2048, 2048, imageData);
    std::ofstream(path, std::ios::binary) << png.substr(0, kAfterHeader + 8 + imageData.size() / 2);
  }
  TPixmapObj out;
  // The allocator settles on where it keeps a buffer of this size over the first few.
  for (int i = 0; i < 2; i++) ASSERT_FALSE(platform_internal::DecodePNG(path, out));
  const long long before = HeldMemory();
  for (int i = 0; i < 10; i++) ASSERT_FALSE(platform_internal::DecodePNG(path, out));
  EXPECT_LT(HeldMemory() - before, kPixelBytes) << "bytes held after ten failed decodes";
}
