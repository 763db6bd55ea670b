// Raw voice loaders: 8-bit and 16-bit header-less files, and "8bit Wav Rev" over the platform loader.
#include <sys/stat.h>

#include "voice_test_files.h"

using namespace voicetest;

namespace {

// Each test gets a fresh engine from SetUp and its own scratch directory `dir` for the files it
// writes; LoadTable also calls FreshEngine once per case so no case sees the voice an earlier case
// loaded.
class RawLoaders : public ::testing::Test {
 protected:
  void SetUp() override { FreshEngine(); }
  ScratchDir dir;
};

// Byte i is (i * 13 + 5) mod 256, so n = 3 with no head gives 5, 18, 31; then `head` overwrites
// the first bytes. Precondition: head.size() <= n. Every case here keeps it, including the
// one-byte file with a one-byte head.
std::vector<uint8_t> Pattern(size_t n, std::vector<uint8_t> head) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; i++) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  std::copy(head.begin(), head.end(), bytes.begin());
  return bytes;
}

struct RawCase {
  const char* name;
  size_t fileBytes;
  std::vector<uint8_t> head;  // first bytes of the file
  // `swap` is passed only to SampleLoadAs16Bit; the 8-bit call always gets 0 as its second
  // argument.
  int loader;                 // 8: SampleLoadAs8Bit, 16: SampleLoadAs16Bit
  int swap;
  int frames;                  // 0: the slot ends up empty
  std::vector<int16_t> first;  // first samples of the voice
};

TEST_F(RawLoaders, LoadTable) {
  // Worked numbers. 8-bit: each byte becomes the high byte of a signed sample, so 0x40 gives
  // 16384, 0x80 gives -32768 and 0xFF gives -256. 16-bit unswapped: bytes 0x12 0x34 read as
  // 0x3412; swapped they read as 0x1234. A 1001-byte file gives 500 frames and drops the odd last
  // byte. Files of 0 or 1 byte give no frame, so the load fails.
  const RawCase cases[] = {
      {"8-bit, 1000 bytes", 1000, {0x40, 0x7F, 0x80, 0xFF, 0x00}, 8, 0, 1000, {16384, 32512, -32768, -256, 0}},
      {"16-bit little-endian, 1000 bytes", 1000, {0x12, 0x34, 0xFF, 0x7F}, 16, 0, 500, {0x3412, 32767}},
      {"16-bit swapped, 1000 bytes", 1000, {0x12, 0x34, 0x7F, 0xFF}, 16, 1, 500, {0x1234, 32767}},
      {"16-bit, odd last byte unused", 1001, {0x00, 0x80}, 16, 0, 500, {-32768}},
      {"8-bit, empty file", 0, {}, 8, 0, 0, {}},
      {"8-bit, one byte", 1, {0x40}, 8, 0, 0, {}},
      {"16-bit, empty file", 0, {}, 16, 0, 0, {}},
      {"16-bit, one byte", 1, {0x40}, 16, 1, 0, {}},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEngine();
    // Slot 0 holds a known 300-sample voice first, so a failed load can be seen to leave it in
    // place.
    MakeRampVoice(300, "Previous");  // stays when nothing new comes
    const std::string path = dir / "voice.raw";
    WriteBytesTo(path, Pattern(c.fileBytes, c.head));
    // The expected return value is 1 exactly when the case expects frames, and 0 for a failed
    // load.
    if (c.loader == 8)
      EXPECT_EQ(SampleLoadAs8Bit(path, 0), c.frames > 0 ? 1 : 0);
    else
      EXPECT_EQ(SampleLoadAs16Bit(path, c.swap), c.frames > 0 ? 1 : 0);
    // Slot consistency is checked on both the success path and the failure path, before they
    // split.
    ASSERT_TRUE(SlotConsistent(0));
    if (c.frames == 0) {
      EXPECT_EQ(SampleOk[0], 1);
      EXPECT_EQ(SampleName[0], "Previous");
      EXPECT_EQ(Sample[0]->length, 300);
      continue;
    }
    ASSERT_EQ(SampleOk[0], 1);
    EXPECT_EQ(Sample[0]->length, c.frames);
    // Whatever the input width, a raw load ends as mono 16-bit at 44100 Hz, named after the file
    // without its ".raw" extension.
    EXPECT_EQ(Sample[0]->format, SF_MONO16LE);
    EXPECT_EQ(Sample[0]->hertz, 44100);
    EXPECT_EQ(SampleName[0], "voice");
    EXPECT_EQ(SampleLastLoadedFile, path);
    std::vector<int16_t> got = VoiceSamples(Sample[0]);
    // Only the first c.first.size() samples are compared; the rest simply follow Pattern's bytes.
    EXPECT_EQ(std::vector<int16_t>(got.begin(), got.begin() + c.first.size()), c.first);
  }
}

// A 256-byte ".vcd" file loads as 256 frames with 0x40 read as 16384, the same result as the 8-bit
// raw loader. After the load, SampleTempLoad points at the slot's own buffer.
TEST_F(RawLoaders, VcdVoiceBecomesThePreviewBufferAndPreviewLeavesSlotsAlone) {
  const std::string path = dir / "organ.vcd";
  WriteBytesTo(path, Pattern(256, {0x40}));
  SampleLoad(path);
  ASSERT_EQ(SampleOk[0], 1);
  EXPECT_EQ(Sample[0]->length, 256);
  EXPECT_EQ(AudioPtr[0][0], 16384);
  EXPECT_EQ(SampleTempLoad, Sample[0]) << "a preview of the same file sounds the loaded voice";

  SampleCurrentVoice = 1;
  // With 1 as its second argument, the load is a preview. It returns 1 but leaves slot 1 empty,
  // and it gives SampleTempLoad a buffer of its own that holds the same samples as slot 0.
  EXPECT_EQ(SampleLoadAs8Bit(path, 1), 1);
  EXPECT_EQ(SampleOk[1], 0);
  ASSERT_NE(SampleTempLoad, nullptr);
  EXPECT_NE(SampleTempLoad, Sample[0]);
  EXPECT_EQ(VoiceSamples(SampleTempLoad), VoiceSamples(Sample[0]));
}

// A raw load that cannot read its file has failed: it says so, the voice in the slot stays as it was
// (it may be unsaved work) and the program goes on.
TEST_F(RawLoaders, FileThatCannotBeOpenedIsAFailedLoad) {
  // The three paths cannot be read for three different reasons: one does not exist, one is a
  // directory and one is a named pipe made with mkfifo.
  std::filesystem::create_directory(dir / "folder.raw");
  ASSERT_EQ(mkfifo((dir / "pipe.raw").c_str(), 0600), 0);
  for (const std::string& path : {dir / "missing.raw", dir / "folder.raw", dir / "pipe.raw"}) {
    SCOPED_TRACE(path);
    // Loader 8 is the 8-bit load. Loader 16 is the unswapped 16-bit load, and loader 17 is the
    // swapped one, because the swap flag is loader == 17.
    for (int loader : {8, 16, 17}) {
      SCOPED_TRACE(loader);
      FreshEngine();
      MakeRampVoice(300, "Kept");
      if (loader == 8)
        EXPECT_EQ(SampleLoadAs8Bit(path, 0), 0);
      else
        EXPECT_EQ(SampleLoadAs16Bit(path, loader == 17), 0);
      EXPECT_EQ(SampleOk[0], 1);
      EXPECT_EQ(SampleName[0], "Kept");
      EXPECT_EQ(Sample[0]->length, 300);
      EXPECT_TRUE(SlotConsistent(0));
    }
    FreshEngine();
    MakeRampVoice(300, "Kept");
    EXPECT_EQ(SampleLoadAs8BitRev(path), 0);
    EXPECT_EQ(SampleOk[0], 1);
    EXPECT_EQ(SampleName[0], "Kept");
    EXPECT_EQ(Sample[0]->length, 300);
    // SampleTempLoad is set to a 10-frame buffer first, so the test can see that a failed preview
    // clears it to nullptr.
    SampleTempLoad = CreateAudioSample(10, 44100, SF_MONO16LE);
    EXPECT_EQ(SampleLoadAs8Bit(path, 1), 0);
    EXPECT_EQ(SampleTempLoad, nullptr) << "a preview that reads nothing sounds nothing";
    EXPECT_EQ(SampleOk[0], 1) << "a preview changes no voice slot";
  }
}

// Each 16-bit frame of the WAV is split into its two bytes, high byte first, and each byte becomes
// the high byte of its own output sample. So 500 frames at 22050 Hz become 1000 samples at 44100
// Hz. For example, 0x2010 gives 0x2000 and then 0x1000.
TEST_F(RawLoaders, EightBitWavRevReadsTheLoadersBytesInReversedPairs) {
  // 500 frames of mono 16-bit; frame 0 is stored as the bytes 0x10 0x20.
  std::vector<int16_t> frames(500);
  // The values range from -24000 at i = 0 to 24403 at i = 499, so both bytes vary across the
  // voice.
  for (int i = 0; i < 500; i++) frames[i] = static_cast<int16_t>(i * 97 - 24000);
  frames[0] = 0x2010;
  const std::string mono = dir / "mono.wav";
  WriteBytesTo(mono, Riff({FmtChunk(1, 22050, 16), DataChunk(frames)}).b);

  EXPECT_EQ(SampleLoadAs8BitRev(mono), 1);
  ASSERT_EQ(SampleOk[0], 1);
  ASSERT_TRUE(SlotConsistent(0));
  EXPECT_EQ(Sample[0]->length, 1000);
  EXPECT_EQ(Sample[0]->hertz, 44100);
  EXPECT_EQ(AudioPtr[0][0], 0x2000);
  EXPECT_EQ(AudioPtr[0][1], 0x1000);
  for (int i = 0; i < 500; i++) {
    const auto w = static_cast<uint16_t>(frames[i]);
    // Even outputs hold the frame's high byte; the next odd output holds its low byte shifted up.
    ASSERT_EQ(static_cast<uint16_t>(AudioPtr[0][2 * i]), (w >> 8) << 8) << i;
    ASSERT_EQ(static_cast<uint16_t>(AudioPtr[0][2 * i + 1]), (w & 0xFF) << 8) << i;
  }
  EXPECT_EQ(SampleName[0], "mono");
  EXPECT_EQ(SampleLastLoadedFile, mono);

  // Stereo: every byte of the loader's data, and not one more.
  const std::string stereo = dir / "stereo.wav";
  // 200 values of 0x0102 are 400 data bytes, giving exactly 400 samples. Each value is stored as
  // 0x02 0x01, so the pairs come out as 0x0100 and then 0x0200.
  WriteBytesTo(stereo, Riff({FmtChunk(2, 44100, 16), DataChunk(std::vector<int16_t>(200, 0x0102))}).b);
  SampleLoadAs8BitRev(stereo);
  ASSERT_EQ(SampleOk[0], 1);
  EXPECT_EQ(Sample[0]->length, 400);
  EXPECT_EQ(AudioPtr[0][398], 0x0100);
  EXPECT_EQ(AudioPtr[0][399], 0x0200);

  // A file the loader cannot read changes nothing.
  const std::string junk = dir / "junk.wav";
  // 64 bytes of 'j' are no RIFF file, so the load returns 0 and SampleLastLoadedFile still names
  // the stereo file.
  WriteBytesTo(junk, std::vector<uint8_t>(64, 'j'));
  EXPECT_EQ(SampleLoadAs8BitRev(junk), 0);
  EXPECT_EQ(SampleOk[0], 1);
  EXPECT_EQ(Sample[0]->length, 400);
  EXPECT_EQ(SampleLastLoadedFile, stereo);
}

}  // namespace
