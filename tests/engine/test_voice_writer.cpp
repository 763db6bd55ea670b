// Writing voices as WAV and "Roland .Wav": the exact bytes against a table built here, libsndfile as
// an outside reader of what was written, and the failures that must leave files intact.
#include <sndfile.h>

#include "file_size_limit.h"
#include "voice_test_files.h"

using namespace voicetest;

namespace {

// Each test gets a fresh engine and its own scratch folder; paths are built with dir / name.
class VoiceWriter : public ::testing::Test {
 protected:
  void SetUp() override { FreshEngine(); }
  ScratchDir dir;
};

// The header a plain mono 16-bit WAV of `frames` frames at 44100 Hz must start with.
Bytes PlainHeader(uint32_t frames) {
  // This is the 44-byte header: the RIFF size is the data plus the 36 header bytes after the RIFF
  // size field, the byte rate is 44100 × 2 = 88200, and the block align is 2.
  Bytes h;
  h.str("RIFF").le32(frames * 2 + 36).str("WAVE");
  h.str("fmt ").le32(16).le16(1).le16(1).le32(44100).le32(88200).le16(2).le16(16);
  h.str("data").le32(frames * 2);
  return h;
}

Bytes RolandHeader(uint32_t frames, const std::string& nameField) {
  Bytes h;
  // An RLND chunk of 620 bytes sits between fmt and data, so the RIFF size is the data plus 36 + 8
  // + 620 = 664 and the header is 672 bytes.
  h.str("RIFF").le32(frames * 2 + 664).str("WAVE");
  h.str("fmt ").le32(16).le16(1).le16(1).le32(44100).le32(88200).le16(2).le16(16);
  h.str("RLND").le32(620);
  // The chunk body starts at byte 44, where the 8-byte tag and 3 zeros put the 16-byte name field
  // at bytes 55 to 70. The two frames × 256 words land at 79 and 83, and the fixed bytes after
  // them complete the 620.
  h.str("roifxvmc").zeros(3).str(nameField).le32(0).le32(0).le32(frames * 256).le32(frames * 256);
  h.u8(14).zeros(140).zeros(5).u8(60).u8(0).le32(0).le16(120).zeros(423);
  h.str("data").le32(frames * 2);
  return h;
}

std::vector<uint8_t> Head(const std::vector<uint8_t>& file, size_t n) {
  // A file shorter than n gives all of it, so a short file fails the comparison rather than
  // reading past its end.
  return std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(std::min(n, file.size())));
}

uint32_t Le32At(const std::vector<uint8_t>& f, size_t at) {
  // The top byte is widened to uint32_t before the shift by 24, which in int could reach the sign
  // bit.
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}

std::vector<int16_t> DataAt(const std::vector<uint8_t>& f, size_t at) {
  std::vector<int16_t> out;
  // Words run from `at` to the end; an odd last byte is dropped.
  for (size_t i = at; i + 1 < f.size(); i += 2) out.push_back(static_cast<int16_t>(f[i] | f[i + 1] << 8));
  return out;
}

// What libsndfile makes of a written file.
struct SndfileView {
  SF_INFO info{};
  std::vector<short> samples;
  bool opened = false;
};

// On an open failure the view stays unopened with no samples; otherwise all frames are read as
// interleaved shorts, frames × channels of them.
SndfileView ReadWithSndfile(const std::string& path) {
  SndfileView v;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &v.info);
  if (!f) return v;
  v.opened = true;
  v.samples.resize(static_cast<size_t>(v.info.frames * v.info.channels));
  sf_readf_short(f, v.samples.data(), v.info.frames);
  sf_close(f);
  return v;
}

TEST_F(VoiceWriter, PlainWavBytesOfA6144FrameVoice) {
  MakeRampVoice(6144, "Ramp");
  const std::string path = dir / "plain.wav";
  ASSERT_EQ(SampleSaveWav(path), 1);
  const std::vector<uint8_t> f = ReadBytesFrom(path);
  // 6144 frames make 12288 data bytes; with the 44-byte header the file is 12332, its RIFF size
  // 12324, and the data size sits at byte 40.
  ASSERT_EQ(f.size(), 12332u);
  EXPECT_EQ(Le32At(f, 4), 12324u);
  EXPECT_EQ(Le32At(f, 40), 12288u);
  EXPECT_EQ(Head(f, 44), PlainHeader(6144).b);
  EXPECT_EQ(DataAt(f, 44), VoiceSamples(Sample[0]));

  SndfileView v = ReadWithSndfile(path);
  ASSERT_TRUE(v.opened);
  EXPECT_EQ(v.info.frames, 6144);
  EXPECT_EQ(v.info.channels, 1);
  EXPECT_EQ(v.info.samplerate, 44100);
  // libsndfile must see a WAV with 16-bit PCM, with no other subformat.
  EXPECT_EQ(v.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(std::vector<int16_t>(v.samples.begin(), v.samples.end()), VoiceSamples(Sample[0]));
}

TEST_F(VoiceWriter, RolandWavBytesOfA6144FrameVoice) {
  MakeRampVoice(6144, "Pad");
  const std::string path = dir / "roland.wav";
  ASSERT_EQ(SampleSaveRolandWav(path), 1);
  const std::vector<uint8_t> f = ReadBytesFrom(path);
  // 12288 data bytes plus the 672-byte header make 12960; the data size sits at 668, just before
  // the samples, and 6144 × 256 = 1572864.
  ASSERT_EQ(f.size(), 12960u);
  EXPECT_EQ(Le32At(f, 4), 12952u);
  EXPECT_EQ(Le32At(f, 668), 12288u);
  EXPECT_EQ(Le32At(f, 44 + 35), 1572864u);
  EXPECT_EQ(Le32At(f, 44 + 39), 1572864u);
  // The name of three letters is followed by 13 blanks to fill the field.
  EXPECT_EQ(std::string(f.begin() + 55, f.begin() + 71), "Pad             ");
  EXPECT_EQ(Head(f, 672), RolandHeader(6144, "Pad             ").b);
  EXPECT_EQ(DataAt(f, 672), VoiceSamples(Sample[0]));

  // libsndfile passes the unknown chunk by its size and finds the same voice.
  SndfileView v = ReadWithSndfile(path);
  ASSERT_TRUE(v.opened);
  EXPECT_EQ(v.info.frames, 6144);
  EXPECT_EQ(v.info.channels, 1);
  EXPECT_EQ(std::vector<int16_t>(v.samples.begin(), v.samples.end()), VoiceSamples(Sample[0]));
}

TEST_F(VoiceWriter, NameFieldIsBlankPaddedOrCutToSixteen) {
  // The field takes the name's first 16 bytes, blank-padded. A valid UTF-8 character that would
  // cross byte 16 is dropped whole: 13 ASCII bytes plus a 4-byte character need 17, so three
  // blanks follow, while 12 plus 4 fit exactly.
  const struct {
    const char* name;
    const char* field;
  } cases[] = {
      {"Pad", "Pad             "},
      {"", "                "},
      {"Exactly Sixteen!", "Exactly Sixteen!"},
      {"A Twenty Char Name!!", "A Twenty Char Na"},
      // A UTF-8 character the 16th byte would split is left out whole.
      {"a\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df\u00c4\u00d6\u00dc", "a\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df "},
      {"Thirteen char\U0001F600", "Thirteen char   "},
      {"Twelve chars\U0001F600", "Twelve chars\U0001F600"},
      {"Fourteen chars\u00e9\u00e9", "Fourteen chars\u00e9"},
      // Bytes that are no UTF-8 sequence are cut where they stand.
      {"Fifteen chars!!\xe9x", "Fifteen chars!!\xe9"},
      {"Fifteen chars!!\xc3\xc3", "Fifteen chars!!\xc3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass remakes a 128-frame voice and overwrites the same file; 128 frames give 256 data
    // bytes after the 672-byte header.
    MakeRampVoice(128, "x");
    SampleName[0] = c.name;
    const std::string path = dir / "named.wav";
    ASSERT_EQ(SampleSaveRolandWav(path), 1);
    const std::vector<uint8_t> f = ReadBytesFrom(path);
    ASSERT_EQ(f.size(), 672u + 256u);
    EXPECT_EQ(Head(f, 672), RolandHeader(128, c.field).b);
  }
}

TEST_F(VoiceWriter, RoundTripThroughTheOwnReader) {
  MakeRampVoice(8192, "Round Trip");
  const std::vector<int16_t> original = VoiceSamples(Sample[0]);
  const std::string plain = dir / "plain.wav";
  const std::string roland = dir / "roland.wav";
  ASSERT_EQ(SampleSaveWav(plain), 1);
  ASSERT_EQ(SampleSaveRolandWav(roland), 1);

  // Loading fills the current slot, so it is chosen first. The plain file's voice is named after
  // its file without the extension, and the Roland file's voice takes its name field with the
  // trailing blanks gone.
  SampleCurrentVoice = 1;
  SampleLoadWav(plain, 0, 0);
  ASSERT_EQ(SampleOk[1], 1);
  EXPECT_EQ(VoiceSamples(Sample[1]), original);
  EXPECT_EQ(SampleName[1], "plain");

  SampleCurrentVoice = 2;
  SampleLoadWav(roland, 0, 0);
  ASSERT_EQ(SampleOk[2], 1);
  EXPECT_EQ(VoiceSamples(Sample[2]), original);
  EXPECT_EQ(SampleName[2], "Round Trip");
}

// A voice named after its file keeps every character its name field can hold when saved and opened again.
TEST_F(VoiceWriter, NameFromAFileNameSurvivesASaveAndReopen) {
  MakeRampVoice(512, "x");
  // The file name is 11 characters in 21 bytes: one ASCII, then ten of two bytes. Loading names
  // the voice after it, and the Roland field then keeps the first eight characters, 15 bytes plus
  // a blank, which reopening drops.
  const std::string named = dir / "a\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df\u00c4\u00d6\u00dc.wav";
  ASSERT_EQ(SampleSaveWav(named), 1);
  SampleLoad(named);
  ASSERT_EQ(SampleName[0], "a\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df\u00c4\u00d6\u00dc");
  const std::string roland = dir / "roland.wav";
  ASSERT_EQ(SampleSaveRolandWav(roland), 1);
  SampleCurrentVoice = 1;
  ASSERT_EQ(SampleLoad(roland), 1);
  EXPECT_EQ(SampleName[1], "a\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df");
}

TEST_F(VoiceWriter, StereoVoiceIsWrittenAsStereo) {
  TAudioSample stereo = CreateAudioSample(100, 48000, SF_STEREO16LE);
  ASSERT_NE(stereo, nullptr);
  // Even words are positive and odd words negative, so swapped or merged channels would fail the
  // compare.
  for (int i = 0; i < 200; i++) stereo->samples[i] = static_cast<int16_t>(i % 2 ? -i * 50 : i * 50);
  Sample[0] = stereo;
  AudioPtr[0] = stereo->samples;
  SampleSet("stereo.wav", 0);
  for (bool roland : {false, true}) {
    SCOPED_TRACE(roland ? "roland" : "plain");
    const std::string path = dir / "stereo-out.wav";
    ASSERT_EQ(roland ? SampleSaveRolandWav(path) : SampleSaveWav(path), 1);
    const std::vector<uint8_t> f = ReadBytesFrom(path);
    // Both layouts put the fmt fields at the same offsets, and in each the data size is the last 4
    // header bytes: 100 frames × 4 bytes = 400.
    const size_t header = roland ? 672 : 44;
    ASSERT_EQ(f.size(), header + 400);
    EXPECT_EQ(f[22], 2);                     // channels
    EXPECT_EQ(Le32At(f, 28), 48000u * 4);    // byte rate
    EXPECT_EQ(f[32], 4);                     // block align
    EXPECT_EQ(Le32At(f, header - 4), 400u);  // data size
    SndfileView v = ReadWithSndfile(path);
    ASSERT_TRUE(v.opened);
    EXPECT_EQ(v.info.frames, 100);
    EXPECT_EQ(v.info.channels, 2);
    EXPECT_EQ(v.info.samplerate, 48000);
    EXPECT_EQ(std::vector<int16_t>(v.samples.begin(), v.samples.end()), VoiceSamples(stereo));
  }
}

TEST_F(VoiceWriter, NothingIsWrittenForAnEmptySlotOrAnUnwritablePath) {
  const std::string path = dir / "empty.wav";
  // With no voice, both writers fail with the same message and create no file.
  EXPECT_EQ(SampleSaveWav(path), 0);
  EXPECT_EQ(SampleSaveError, "The voice slot is empty");
  EXPECT_EQ(SampleSaveRolandWav(path), 0);
  EXPECT_EQ(SampleSaveError, "The voice slot is empty");
  EXPECT_EQ(FileType(path), 0);

  MakeRampVoice(128, "x");
  // A missing folder reports the system's error text, and a later success clears SampleSaveError.
  EXPECT_EQ(SampleSaveWav(dir / "no such folder/x.wav"), 0);
  EXPECT_EQ(SampleSaveError, "No such file or directory");
  EXPECT_EQ(SampleSaveRolandWav(dir / "no such folder/x.wav"), 0);
  EXPECT_EQ(SampleSaveError, "No such file or directory");
  EXPECT_EQ(SampleSaveWav(path), 1);
  EXPECT_EQ(SampleSaveError, "");
}

TEST_F(VoiceWriter, FailedWriteLeavesTheExistingFileIntact) {
  const std::string path = dir / "keep.wav";
  const std::vector<uint8_t> before(5000, 0xAB);
  // A 5000-byte file of 0xAB is already at the path; after both failed saves it must read back
  // unchanged.
  WriteBytesTo(path, before);
  MakeRampVoice(6144, "Big");

  // Files may grow to 4096 bytes at most: the 12 KB voice cannot be written completely.
  int plain = -1, roland = -1;
  {
    // The limit object lives only in this block; the plain file alone would need 12332 bytes, over
    // 4096.
    const FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Set());
    plain = SampleSaveWav(path);
    roland = SampleSaveRolandWav(path);
  }

  EXPECT_EQ(plain, 0);
  EXPECT_EQ(roland, 0);
  // The message left is the one from the last call, the Roland save.
  EXPECT_EQ(SampleSaveError, "File too large");
  EXPECT_EQ(ReadBytesFrom(path), before);
}

}  // namespace
