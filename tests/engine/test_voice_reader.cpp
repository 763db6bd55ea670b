// Reading voices from WAV and AIFF/AIFC files: files made by sox and libsndfile against what those
// tools report, hand-made layouts for the cases they do not write, the "RLND" voice name, and the
// dispatch by extension.
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "headless.h"
#include "voice_test_files.h"

using namespace voicetest;

namespace {

class VoiceReader : public ::testing::Test {
 protected:
  void SetUp() override { FreshEngine(); }
  ScratchDir dir;
};

// ---- files made by sox -------------------------------------------------------------------------------

struct SoxCase {
  const char* file;
  const char* format;     // sox output options
  bool ownReaderTakesIt;  // 8/16-bit PCM WAV, 16-bit AIFF/AIFC, 1 or 2 channels
};

const SoxCase kSoxCases[] = {
    {"mono16_22050.wav", "-r 22050 -c 1 -b 16", true},
    {"mono16_44100.wav", "-r 44100 -c 1 -b 16", true},
    {"stereo16_22050.wav", "-r 22050 -c 2 -b 16", true},
    {"stereo16_44100.wav", "-r 44100 -c 2 -b 16", true},
    {"mono8_22050.wav", "-r 22050 -c 1 -b 8", true},
    {"stereo8_44100.wav", "-r 44100 -c 2 -b 8", true},
    {"mono24_48000.wav", "-r 48000 -c 1 -b 24", false},
    {"mono16.aif", "-r 44100 -c 1 -b 16 -t aiff", true},
    {"stereo16_22050.aif", "-r 22050 -c 2 -b 16 -t aiff", true},
    {"mono16_48000.aif", "-r 48000 -c 1 -b 16 -t aiff", true},
    {"aifc_none.aif", "-r 44100 -c 1 -b 16 -t aifc", true},
};

void ExpectSamplesNear(const std::vector<int16_t>& got, const std::vector<int16_t>& want, int tolerance, size_t count) {
  ASSERT_GE(got.size(), count);
  ASSERT_GE(want.size(), count);
  for (size_t i = 0; i < count; i++) ASSERT_NEAR(got[i], want[i], tolerance) << "sample " << i;
}

TEST_F(VoiceReader, LoadsWhatSoxWrote) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  for (const SoxCase& c : kSoxCases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir / c.file;
    ASSERT_TRUE(RunQuiet(std::string("sox -n ") + c.format + " '" + path + "' synth 0.05 sine 300 sine 700 gain -3"));
    SoxInfo sox = SoxRead(path, dir.path());
    ASSERT_GT(sox.frames, 0);

    // As a voice, at the file's own rate whichever reader read it.
    FreshEngine();
    SampleLoad(path);
    ASSERT_EQ(SampleOk[0], 1);
    ASSERT_TRUE(SlotConsistent(0));
    EXPECT_EQ(Sample[0]->length, sox.frames);
    EXPECT_EQ(Sample[0]->Channels(), sox.channels);
    EXPECT_EQ(Sample[0]->hertz, sox.rate);
    EXPECT_EQ(SampleName[0], StripExt(c.file));
    ExpectSamplesNear(VoiceSamples(Sample[0]), sox.samples, /*24-bit rounding*/ 1, 64);

    // The preview is the same voice, and changes no slot.
    const std::vector<int16_t> voice = VoiceSamples(Sample[0]);
    FreshEngine();
    EXPECT_EQ(SampleLoadPreview(path), 1);
    EXPECT_EQ(SampleOk[0], 0) << "a preview changes no voice slot";
    ASSERT_NE(SampleTempLoad, nullptr);
    EXPECT_EQ(SampleTempLoad->hertz, sox.rate);
    EXPECT_EQ(VoiceSamples(SampleTempLoad), voice);

    // The own readers alone, from the bytes: sox's samples exactly, at the declared rate.
    const std::vector<uint8_t> bytes = ReadBytesFrom(path);
    const TVoiceData own = ExtractExt(path) == "aif" ? SampleParseAif(bytes) : SampleParseWav(bytes);
    if (!c.ownReaderTakesIt) {
      EXPECT_EQ(own.buffer, nullptr);
      continue;
    }
    ASSERT_NE(own.buffer, nullptr);
    EXPECT_EQ(own.buffer->hertz, sox.rate);
    EXPECT_EQ(VoiceSamples(own.buffer), sox.samples);
  }
}

// libsndfile writes little-endian AIFC ("sowt"), which sox cannot.
TEST_F(VoiceReader, LoadsLittleEndianAifcWrittenByLibsndfile) {
  const std::string path = dir / "sowt.aif";
  SF_INFO info{};
  info.samplerate = 32000;
  info.channels = 2;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  std::vector<short> frames;
  for (int i = 0; i < 300; i++) {
    frames.push_back(static_cast<short>(i * 101 - 15000));
    frames.push_back(static_cast<short>(-i * 37 + 0x1234));
  }
  ASSERT_EQ(sf_writef_short(f, frames.data(), 300), 300);
  sf_close(f);
  std::vector<uint8_t> bytes = ReadBytesFrom(path);
  ASSERT_NE(std::search(bytes.begin(), bytes.end(), std::begin("sowt"), std::end("sowt") - 1), bytes.end());

  SampleLoad(path);
  ASSERT_EQ(SampleOk[0], 1);
  EXPECT_EQ(Sample[0]->length, 300);
  EXPECT_EQ(Sample[0]->Channels(), 2);
  EXPECT_EQ(VoiceSamples(Sample[0]), std::vector<int16_t>(frames.begin(), frames.end()));
}

// ---- hand-made layouts ---------------------------------------------------------------------------------

TEST_F(VoiceReader, WavWithListChunkAndLongFmtLoadsItsData) {
  // An 18-byte "fmt " (2-byte extension) and a LIST chunk between "fmt " and "data".
  Bytes list;
  list.str("INFOISFT").le32(6).str("tool\0\0");
  Bytes file = Riff({FmtChunk(1, 22050, 16, 1, 2), RawChunk("LIST", list), DataChunk({100, -200, 300, 32767})});
  const std::string path = dir / "list.wav";
  WriteBytesTo(path, file.b);

  SampleLoadWav(path, 1, 1);
  ASSERT_NE(SampleTempLoad, nullptr);
  EXPECT_EQ(VoiceSamples(SampleTempLoad), (std::vector<int16_t>{100, -200, 300, 32767}));
  EXPECT_EQ(SampleTempLoad->hertz, 22050);
  EXPECT_EQ(SampleLastLoadedFile, path);
}

TEST_F(VoiceReader, EightBitWavIsWidenedToSixteenBits) {
  Bytes data;
  data.str("data").le32(4).u8(0x80).u8(0xFF).u8(0x00).u8(0x81);
  const std::string path = dir / "eight.wav";
  WriteBytesTo(path, Riff({FmtChunk(1, 8000, 8), data}).b);
  SampleLoadWav(path, 1, 1);
  ASSERT_NE(SampleTempLoad, nullptr);
  EXPECT_EQ(VoiceSamples(SampleTempLoad), (std::vector<int16_t>{0, 32512, -32768, 256}));
}

std::vector<uint8_t> BigEndianWords(const std::vector<int16_t>& words) {
  Bytes b;
  for (int16_t w : words) b.be16(static_cast<uint16_t>(w));
  return b.b;
}
std::vector<uint8_t> LittleEndianWords(const std::vector<int16_t>& words) {
  Bytes b;
  for (int16_t w : words) b.le16(static_cast<uint16_t>(w));
  return b.b;
}

TEST_F(VoiceReader, AiffStereoThousandFramesIsByteSwapped) {
  std::vector<int16_t> words;
  for (int i = 0; i < 2000; i++) words.push_back(static_cast<int16_t>(i * 31 - 30000));
  const std::string path = dir / "stereo.aif";
  WriteBytesTo(path, Form("AIFF", {CommChunk(2, 1000, 16), SsndChunk(BigEndianWords(words))}).b);

  SampleLoad(path);
  ASSERT_EQ(SampleOk[0], 1);
  ASSERT_TRUE(SlotConsistent(0));
  EXPECT_EQ(Sample[0]->length, 1000);
  EXPECT_EQ(Sample[0]->format, SF_STEREO16LE);
  EXPECT_EQ(Sample[0]->hertz, 44100);
  EXPECT_EQ(VoiceSamples(Sample[0]), words);
  EXPECT_EQ(SampleName[0], "stereo");
}

struct AiffCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<int16_t> expected;  // empty: nothing loaded
};

TEST_F(VoiceReader, AiffLayouts) {
  const std::vector<int16_t> w = {0x1234, -2, 7, 32767, -32768};
  const std::vector<int16_t> none;
  const AiffCase cases[] = {
      {"ssnd of 8 + 2n bytes yields n samples", Form("AIFF", {CommChunk(1, 5, 16), SsndChunk(BigEndianWords(w))}).b, w},
      {"ssnd data offset is honoured", Form("AIFF", {CommChunk(1, 5, 16), SsndChunk(BigEndianWords(w), 6)}).b, w},
      {"fewer frames in COMM than data",
       Form("AIFF", {CommChunk(1, 3, 16), SsndChunk(BigEndianWords(w))}).b,
       {0x1234, -2, 7}},
      {"AIFC NONE is big-endian",
       Form("AIFC",
            {IffChunk("FVER", Bytes().be32(0xA2805140)), CommChunk(1, 5, 16, "NONE"), SsndChunk(BigEndianWords(w))})
           .b,
       w},
      {"AIFC twos is big-endian", Form("AIFC", {CommChunk(1, 5, 16, "twos"), SsndChunk(BigEndianWords(w))}).b, w},
      {"AIFC sowt is little-endian", Form("AIFC", {CommChunk(1, 5, 16, "sowt"), SsndChunk(LittleEndianWords(w))}).b, w},
      {"AIFC with another compression is not read",
       Form("AIFC", {CommChunk(1, 5, 16, "ima4"), SsndChunk(BigEndianWords(w))}).b, none},
      {"8-bit AIFF is not read", Form("AIFF", {CommChunk(1, 10, 8), SsndChunk(BigEndianWords(w))}).b, none},
      {"three channels are not read", Form("AIFF", {CommChunk(3, 1, 16), SsndChunk(BigEndianWords(w))}).b, none},
      {"SSND before COMM is not read", Form("AIFF", {SsndChunk(BigEndianWords(w)), CommChunk(1, 5, 16)}).b, none},
      {"MARK and INST are passed",
       Form("AIFF", {IffChunk("MARK", Bytes().be16(0)), CommChunk(1, 5, 16), IffChunk("INST", Bytes().zeros(20)),
                     SsndChunk(BigEndianWords(w))})
           .b,
       w},
      {"odd chunk is followed by its pad byte",
       Form("AIFF", {IffChunk("ANNO", Bytes().str("odd")), CommChunk(1, 5, 16), SsndChunk(BigEndianWords(w))}).b, w},
      {"not a FORM file", Bytes().str("RIFF").be32(4).str("AIFF").b, none},
  };
  for (const AiffCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TVoiceData own = SampleParseAif(c.file);
    EXPECT_EQ(VoiceSamples(own.buffer), c.expected);

    // "Open File" takes what the own reader takes, the rest goes to libsndfile; the preview is the
    // same voice.
    FreshEngine();
    const std::string path = dir / "case.aif";
    WriteBytesTo(path, c.file);
    SampleLoadAif(path, 1, 1);
    EXPECT_EQ(SampleLastLoadedFile, path);
    const std::vector<int16_t> preview = VoiceSamples(SampleTempLoad);
    FreshEngine();
    SampleLoad(path);
    EXPECT_TRUE(SlotConsistent(0));
    EXPECT_EQ(SampleOk[0] ? VoiceSamples(Sample[0]) : std::vector<int16_t>{}, preview);
    if (!c.expected.empty()) {
      EXPECT_EQ(preview, c.expected);
    }
  }
}

TEST_F(VoiceReader, AiffChunkSizesAreFullThirtyTwoBitValues) {
  // A chunk of 16 MiB + 4 bytes runs past the end of this small file: the walk ends there. Read modulo
  // 16 MiB the size would be 4 and the SSND behind it would be taken.
  Bytes junk;
  junk.str("JUNK").be32(0x01000004).zeros(4);
  const std::vector<int16_t> w = {1, 2, 3};
  const std::string path = dir / "big.aif";
  WriteBytesTo(path, Form("AIFF", {CommChunk(1, 3, 16), junk, SsndChunk(BigEndianWords(w))}).b);
  SampleLoadAif(path, 1, 1);
  EXPECT_EQ(SampleTempLoad, nullptr);

  Bytes b;
  b.be32(0x81020304).be16(0xFFFE);
  const std::string numbers = dir / "numbers.bin";
  WriteBytesTo(numbers, b.b);
  TStream s = ReadFile(numbers);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SampleReadLong(s), 0x81020304LL);
  EXPECT_EQ(SampleReadShort(s), 0xFFFE);
  CloseFile(s);
}

// ---- the rate and the fallback ---------------------------------------------------------------------------

// A file written by libsndfile holding `samples` (16-bit words or floats), `channels` interleaved.
template <typename T>
bool WriteFrames(const std::string& path, int format, int hertz, int channels, const std::vector<T>& samples) {
  SF_INFO info{};
  info.samplerate = hertz;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  sf_count_t written = 0;
  if constexpr (std::is_same_v<T, float>)
    written = sf_writef_float(f, samples.data(), frames);
  else
    written = sf_writef_short(f, samples.data(), frames);
  sf_close(f);
  return written == frames;
}

// A file written by libsndfile: `frames` frames of a 1000 Hz sine at `hertz`, every channel alike.
bool WriteSine(const std::string& path, int format, int hertz, int channels, int frames) {
  std::vector<float> data;
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) data.push_back(0.5f * std::sin(6.2831853f * 1000.0f * i / hertz));
  return WriteFrames(path, format, hertz, channels, data);
}

// Every layout libsndfile reads opens under ".aif" as it does under ".aiff", sample for sample and at
// the same rate, and the note keys preview it as it opens: the own AIFF reader takes 16-bit data and
// leaves the rest to libsndfile.
TEST_F(VoiceReader, AifFilesTheOwnReaderDoesNotTakeOpenThroughLibsndfile) {
  const std::vector<int16_t> w = {0x1230, -32, 700, 32752, -32768, 16};
  Bytes twelve;  // 12-bit samples in 16-bit words
  twelve.append(Form("AIFF", {CommChunk(1, 6, 12), SsndChunk(BigEndianWords(w))}));
  const struct {
    const char* name;
    int format;  // libsndfile's, or 0 for the hand-made bytes
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"8-bit AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, {}},
      {"24-bit AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, {}},
      {"32-bit AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, {}},
      {"AIFC fl32", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, {}},
      {"AIFC u-law", SF_FORMAT_AIFF | SF_FORMAT_ULAW, {}},
      {"AIFC DWVW (mono only)", SF_FORMAT_AIFF | SF_FORMAT_DWVW_16, {}},
      {"12-bit AIFF", 0, twelve.b},
      {"SSND before COMM", 0, Form("AIFF", {SsndChunk(BigEndianWords(w)), CommChunk(1, 6, 16)}).b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string aif = dir / "take.aif", aiff = dir / "take.aiff";
    if (c.format != 0)
      ASSERT_TRUE(WriteSine(aif, c.format, 32000, (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DWVW_16 ? 1 : 2, 3200));
    else
      WriteBytesTo(aif, c.bytes);
    std::filesystem::copy_file(aif, aiff, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(SampleParseAif(ReadBytesFrom(aif)).buffer, nullptr) << "the own reader leaves it to libsndfile";

    FreshEngine();
    ASSERT_EQ(SampleLoad(aiff), 1);
    const TAudioSample renamed = Sample[0];
    FreshEngine();
    ASSERT_EQ(SampleLoad(aif), 1);
    EXPECT_EQ(SampleName[0], "take");
    EXPECT_EQ(Sample[0]->hertz, renamed->hertz);
    EXPECT_EQ(Sample[0]->hertz, c.format != 0 ? 32000 : 44100);
    EXPECT_EQ(VoiceSamples(Sample[0]), VoiceSamples(renamed));
    if (c.format == 0) {
      EXPECT_EQ(VoiceSamples(Sample[0]), w);
    }
    ASSERT_EQ(SampleLoadPreview(aif), 1);
    EXPECT_EQ(SampleTempLoad->hertz, renamed->hertz);
    EXPECT_EQ(VoiceSamples(SampleTempLoad), VoiceSamples(renamed));
  }
}

// Noise of `frames` frames of `channels` channels: any frame out of place shows.
std::vector<int16_t> Noise(long long frames, int channels) {
  std::vector<int16_t> words(static_cast<size_t>(frames * channels));
  uint32_t state = 12345;
  for (int16_t& w : words) {
    state = state * 1664525u + 1013904223u;
    w = static_cast<int16_t>(state >> 16);
  }
  return words;
}

// A file longer than a preview previews the start of what "Open File" loads from it, frame for frame
// and at the same rate, through every reader: libsndfile and the own reader for ".wav", the own reader
// and libsndfile for ".aif", libsndfile for other extensions, the raw 8-bit reader for ".vcd".
TEST_F(VoiceReader, APreviewIsTheStartOfWhatOpenFileLoads) {
  const long long frames = SamplePreviewFrames + 3001;
  const std::vector<int16_t> mono = Noise(frames, 1), stereo = Noise(frames, 2);
  const struct {
    const char* name;
    const char* file;
    int format;  // libsndfile's; 0 for the hand-made bytes below
    std::vector<uint8_t> bytes;
    int channels;
    int hertz;
  } cases[] = {
      {"WAV through libsndfile", "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}, 2, 32000},
      // libsndfile refuses a WAV whose first data chunk is empty; the own reader takes the second.
      {"WAV through the own reader", "own.wav", 0, Riff({FmtChunk(2, 22050, 16), DataChunk({}), DataChunk(stereo)}).b,
       2, 22050},
      {"AIFF through the own reader", "own.aif", 0,
       Form("AIFF", {CommChunk(1, static_cast<uint32_t>(frames), 16), SsndChunk(BigEndianWords(mono))}).b, 1, 44100},
      {"24-bit AIFF through libsndfile", "long.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, {}, 2, 48000},
      {"FLAC through libsndfile", "long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {}, 1, 16000},
      {"raw 8-bit", "long.vcd", 0, {}, 1, 44100},  // the bytes of the mono noise
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.file;
    if (c.format != 0) {
      ASSERT_TRUE(WriteFrames(path, c.format, c.hertz, c.channels, c.channels == 1 ? mono : stereo));
    } else if (ExtractExt(path) == "vcd") {
      std::vector<uint8_t> bytes(mono.size() * 2);
      std::memcpy(bytes.data(), mono.data(), bytes.size());
      WriteBytesTo(path, bytes);
    } else {
      WriteBytesTo(path, c.bytes);
    }
    FreshEngine();
    ASSERT_EQ(SampleLoad(path), 1);
    const TAudioSample voice = Sample[0];
    ASSERT_GT(voice->length, SamplePreviewFrames) << "Open File loads the whole file";
    FreshEngine();
    ASSERT_EQ(SampleLoadPreview(path), 1);
    const TAudioSample preview = SampleTempLoad;
    EXPECT_EQ(preview->length, SamplePreviewFrames);
    EXPECT_EQ(preview->Channels(), voice->Channels());
    EXPECT_EQ(preview->hertz, voice->hertz);
    EXPECT_EQ(preview->hertz, c.hertz);
    const size_t words = static_cast<size_t>(SamplePreviewFrames) * voice->Channels();
    EXPECT_TRUE(std::equal(preview->samples, preview->samples + words, voice->samples)) << "the same start";
  }
}

// A rate no voice can play at is taken as 44100 Hz by one rule, whichever reader reads the file: a WAV
// declaring 0 Hz, which libsndfile refuses and the own reader takes, and AIFF files declaring 0 or
// 0.5 Hz, which libsndfile reads as 1 Hz. A file that does declare 1 Hz keeps it.
TEST_F(VoiceReader, ARateBelowOneHertzOpensAt44100ThroughEveryReader) {
  // "COMM" of 4 mono frames with the 80-bit sample rate given.
  auto comm = [](int bits, std::vector<uint8_t> rate) {
    Bytes c = CommChunk(1, 4, bits);
    std::copy(rate.begin(), rate.end(), c.b.begin() + 16);
    return c;
  };
  const std::vector<uint8_t> zero(10, 0), half = {0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0},
                                          one = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> sixteen(8, 1), twentyFour(12, 1);
  const struct {
    const char* name;
    const char* file;
    Bytes bytes;
    int hertz;
  } cases[] = {
      {"WAV at 0 Hz, the own reader", "zero.wav", Riff({FmtChunk(1, 0, 16), DataChunk({1, 2, 3, 4})}), 44100},
      {"AIFF at 0 Hz, the own reader", "zero.aif", Form("AIFF", {comm(16, zero), SsndChunk(sixteen)}), 44100},
      {"24-bit AIFF at 0 Hz, libsndfile", "zero24.aif", Form("AIFF", {comm(24, zero), SsndChunk(twentyFour)}), 44100},
      {"AIFF at 0 Hz as .aiff, libsndfile", "zero.aiff", Form("AIFF", {comm(16, zero), SsndChunk(sixteen)}), 44100},
      {"AIFF at 0.5 Hz as .aiff, libsndfile", "half.aiff", Form("AIFF", {comm(16, half), SsndChunk(sixteen)}), 44100},
      {"AIFF at 1 Hz, the own reader", "one.aif", Form("AIFF", {comm(16, one), SsndChunk(sixteen)}), 1},
      {"AIFF at 1 Hz as .aiff, libsndfile", "one.aiff", Form("AIFF", {comm(16, one), SsndChunk(sixteen)}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.file;
    WriteBytesTo(path, c.bytes.b);
    FreshEngine();
    ASSERT_EQ(SampleLoad(path), 1);
    EXPECT_EQ(Sample[0]->length, 4);
    EXPECT_EQ(Sample[0]->hertz, c.hertz);
    ASSERT_EQ(SampleLoadPreview(path), 1);
    EXPECT_EQ(SampleTempLoad->hertz, c.hertz);
  }
}

// The pitch of what the mix plays: rising zero crossings of the left channel, between the first and
// the last, over `frames` frames of the device's 44100 Hz.
double MixedPitch(int frames) {
  const std::vector<int16_t> mix = headless::MixFrames(frames);
  double first = -1, last = -1;
  int crossings = 0;
  for (int i = 1; i < frames; i++) {
    const double a = mix[2 * (i - 1)], b = mix[2 * i];
    if (a < 0 && b >= 0) {
      const double at = i - 1 + a / (a - b);
      if (first < 0) first = at;
      last = at;
      crossings++;
    }
  }
  return crossings > 1 ? (crossings - 1) * 44100.0 / (last - first) : 0.0;
}

// A voice keeps the rate its file declares, whichever reader read it, so the note A3 (rate 1.0) sounds a
// 1000 Hz recording at 1000 Hz, as a voice and as the open page's preview alike.
TEST_F(VoiceReader, EveryVoiceSoundsAtThePitchItWasRecordedAt) {
  std::vector<int16_t> sine22050;
  for (int i = 0; i < 22050; i++)
    sine22050.push_back(static_cast<int16_t>(16000 * std::sin(6.2831853 * 1000.0 * i / 22050)));
  const struct {
    const char* name;
    int format;  // libsndfile's, or 0: a WAV that libsndfile refuses (an empty data chunk before the real one)
    int hertz;
  } cases[] = {
      {"own AIFF reader, 48 kHz", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 48000},
      {"own AIFF reader, 22050 Hz", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050},
      {"libsndfile, 48 kHz 24-bit AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 48000},
      {"libsndfile, 22050 Hz WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050},
      {"own WAV reader, 22050 Hz", 0, 22050},
  };
  constexpr int kOpenPage = 5, kOtherPage = 12, kA3 = 45;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF ? "tone.aif" : "tone.wav");
    if (c.format != 0)
      ASSERT_TRUE(WriteSine(path, c.format, c.hertz, 1, c.hertz));
    else
      WriteBytesTo(path, Riff({FmtChunk(1, 22050, 16), DataChunk({}), DataChunk(sine22050)}).b);

    FreshEngine();
    SampleFile = path;
    SamplePlayNote(kOpenPage, kA3, 255, 1);
    ASSERT_NE(SampleTempLoad, nullptr);
    EXPECT_EQ(SampleTempLoad->hertz, c.hertz);
    EXPECT_NEAR(MixedPitch(22050), 1000.0, 2.0) << "the preview";

    headless::ResetAudio();
    ASSERT_EQ(SampleLoad(path), 1);
    EXPECT_EQ(Sample[0]->hertz, c.hertz);
    SamplePlayNote(kOtherPage, kA3, 255, 1);
    EXPECT_NEAR(MixedPitch(22050), 1000.0, 2.0) << "the voice";
    headless::ResetAudio();
  }
}

// ---- the "RLND" voice name -----------------------------------------------------------------------------

TEST_F(VoiceReader, RolandWavGivesItsVoiceNameOnceAndOnlyToItsVoice) {
  MakeRampVoice(6144, "Bass");
  const std::string path = dir / "Some File.WAV";  // upper-case extension is still "wav"
  ASSERT_EQ(SampleSaveRolandWav(path), 1);
  const std::vector<int16_t> written = VoiceSamples(Sample[0]);

  // A preview reads the data but names nothing.
  FreshEngine();
  SampleLoadWav(path, 1, 1);
  ASSERT_NE(SampleTempLoad, nullptr);
  EXPECT_EQ(VoiceSamples(SampleTempLoad), written);
  EXPECT_EQ(SampleOverrideFilename, "");

  // As a voice through the dispatch: the own reader for the name, the platform loader for the data.
  SampleCurrentVoice = 3;
  SampleLoad(path);
  ASSERT_EQ(SampleOk[3], 1);
  EXPECT_EQ(SampleName[3], "Bass");
  EXPECT_EQ(SampleFilename[3], path);
  EXPECT_EQ(VoiceSamples(Sample[3]), written);
  EXPECT_EQ(SampleOverrideFilename, "");

  // The next voice gets its own name.
  SampleCurrentVoice = 4;
  SampleCreate("Untitled", "Untitled", 6144);
  EXPECT_EQ(SampleName[4], "Untitled");

  // The own reader alone names the voice too.
  SampleCurrentVoice = 5;
  SampleLoadWav(path, 0, 0);
  EXPECT_EQ(SampleName[5], "Bass");
  EXPECT_EQ(SampleOverrideFilename, "");
}

TEST_F(VoiceReader, RlndNameAfterTheDataStillNamesTheVoice) {
  Bytes payload;
  payload.str("roifxvmc").zeros(3).str("Lead Synth      ").zeros(620 - 27);
  const std::string path = dir / "late.wav";
  WriteBytesTo(path, Riff({FmtChunk(1, 44100, 16), DataChunk({5, 6, 7, 8}), RawChunk("RLND", payload)}).b);
  SampleLoad(path);
  ASSERT_EQ(SampleOk[0], 1);
  EXPECT_EQ(SampleName[0], "Lead Synth");
  EXPECT_EQ(SampleOverrideFilename, "");
}

// ---- the dispatch and failed loads --------------------------------------------------------------------

TEST_F(VoiceReader, FailedLoadsLeaveTheVoiceAsItWasAndTheProgramRunning) {
  // Not a sound file under a sound file's name, files that are not there, and names that exist but
  // cannot be read as files (a folder, a pipe no one writes to).
  const std::string junk = dir / "junk.wav";
  WriteBytesTo(junk, std::vector<uint8_t>(100, 'x'));
  std::filesystem::create_directory(dir / "folder.wav");
  ASSERT_EQ(mkfifo((dir / "pipe.aif").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.vcd").c_str(), 0600), 0);
  for (const std::string& path :
       {junk, dir / "missing.wav", dir / "missing.aif", dir / "missing.vcd", dir / "missing.ogg", dir / "missing",
        dir / "folder.wav", dir / "pipe.aif", dir / "pipe.vcd"}) {
    SCOPED_TRACE(path);
    FreshEngine();
    MakeRampVoice(256, "Old");
    SampleHarmonics[0][3][4] = 99;
    const TAudioSample old = Sample[0];
    EXPECT_EQ(SampleLoad(path), 0);
    EXPECT_EQ(SampleOk[0], 1);
    EXPECT_EQ(Sample[0], old);
    EXPECT_EQ(SampleName[0], "Old");
    EXPECT_EQ(SampleHarmonics[0][3][4], 99);
    EXPECT_TRUE(SlotConsistent(0));
  }
  FreshEngine();
  SampleTempLoad = CreateAudioSample(10, 44100, SF_MONO16LE);
  SampleLoadWav(dir / "missing.wav", 1, 1);
  EXPECT_EQ(SampleTempLoad, nullptr) << "a preview that finds nothing sounds nothing";
  EXPECT_EQ(SampleLastLoadedFile, dir / "missing.wav") << "every read records its file";
  SampleTempLoad = CreateAudioSample(10, 44100, SF_MONO16LE);
  SampleLoadAif(junk, 1, 1);
  EXPECT_EQ(SampleTempLoad, nullptr);
  EXPECT_EQ(SampleLastLoadedFile, junk);
  SampleLoadAif(dir / "pipe.aif", 1, 1);
  EXPECT_EQ(SampleLastLoadedFile, dir / "pipe.aif");
}

// Everything but "aif" and "vcd" ends with the platform loader, which keeps the file's own rate: also
// a ".wav" the own reader cannot take (float samples) and AIFF under another extension.
TEST_F(VoiceReader, OtherExtensionsGoToThePlatformLoader) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  const struct {
    const char* file;
    const char* format;
    int channels;
  } cases[] = {
      {"tone.flac", "-r 32000 -c 1 -b 16", 1},
      {"tone.ogg", "-r 32000 -c 1", 1},
      {"tone.aiff", "-r 32000 -c 2 -b 16 -t aiff", 2},
      {"float.wav", "-r 32000 -c 2 -e floating-point -b 32", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir / c.file;
    ASSERT_TRUE(RunQuiet(std::string("sox -n ") + c.format + " '" + path + "' synth 0.02 sine 440"));
    FreshEngine();
    SampleLoad(path);
    ASSERT_EQ(SampleOk[0], 1);
    ASSERT_TRUE(SlotConsistent(0));
    EXPECT_EQ(Sample[0]->length, 640);
    EXPECT_EQ(Sample[0]->Channels(), c.channels);
    EXPECT_EQ(Sample[0]->hertz, 32000);
    EXPECT_EQ(SampleName[0], StripExt(c.file));
    EXPECT_EQ(SampleLastLoadedFile, path);
  }
}

}  // namespace

// ---- parsing bytes -----------------------------------------------------------------------------------

namespace {

// A WAVE_FORMAT_EXTENSIBLE "fmt " chunk (40 bytes) whose sub-format GUID starts with `subFormat`.
Bytes ExtensibleFmt(int channels, int bits, int subFormat) {
  Bytes c;
  c.str("fmt ").le32(40).le16(0xFFFE).le16(channels).le32(44100);
  c.le32(44100 * channels * bits / 8).le16(channels * bits / 8).le16(bits);
  c.le16(22).le16(bits).le32(channels == 1 ? 4 : 3);  // extension size, valid bits, speaker mask
  c.le16(subFormat).le16(0).le32(0x00100000u).le32(0xAA000080u).le32(0x719B3800u);
  return c;
}

}  // namespace

// The parsers take bytes and give a plain result: a buffer at the declared rate and the voice name.
TEST(VoiceParse, ResultsHoldLayoutSamplesRateAndName) {
  Bytes payload;
  payload.str("roifxvmc").zeros(3).str("Pad Voice       ").zeros(620 - 27);
  const Bytes wav = Riff({FmtChunk(2, 22050, 16), RawChunk("RLND", payload), DataChunk({1, -2, 3, -4, 5, -6})});
  TVoiceData d = SampleParseWav(wav.b);
  ASSERT_NE(d.buffer, nullptr);
  EXPECT_EQ(d.buffer->Channels(), 2);
  EXPECT_EQ(d.buffer->length, 3);
  EXPECT_EQ(d.buffer->hertz, 22050);
  EXPECT_EQ(VoiceSamples(d.buffer), (std::vector<int16_t>{1, -2, 3, -4, 5, -6}));
  EXPECT_EQ(d.name, "Pad Voice");

  const Bytes aif = Form("AIFF", {CommChunk(1, 2, 16), SsndChunk({0x12, 0x34, 0xFF, 0xFE})});
  d = SampleParseAif(aif.b);
  ASSERT_NE(d.buffer, nullptr);
  EXPECT_EQ(d.buffer->Channels(), 1);
  EXPECT_EQ(d.buffer->hertz, 44100);
  EXPECT_EQ(VoiceSamples(d.buffer), (std::vector<int16_t>{0x1234, -2}));
  EXPECT_EQ(d.name, "");

  const std::vector<uint8_t> raw = {0x40, 0x80, 0x01};
  EXPECT_EQ(VoiceSamples(SampleParseRaw8(raw).buffer), (std::vector<int16_t>{16384, -32768, 256}));
  EXPECT_EQ(VoiceSamples(SampleParseRaw16(raw, 1).buffer), (std::vector<int16_t>{0x4080}));
  EXPECT_EQ(VoiceSamples(SampleParseRaw16(raw, 0).buffer), (std::vector<int16_t>{static_cast<int16_t>(0x8040)}));
  for (const std::vector<uint8_t>& nothing : {std::vector<uint8_t>{}, std::vector<uint8_t>{'R', 'I', 'F', 'F'}}) {
    EXPECT_EQ(SampleParseWav(nothing).buffer, nullptr);
    EXPECT_EQ(SampleParseAif(nothing).buffer, nullptr);
  }
}

// The extensible header around 8- and 16-bit PCM reads like plain PCM, as a voice and as a preview,
// and keeps the RLND name; any other sub-format (float) is not taken by the own reader.
TEST_F(VoiceReader, ExtensibleWavReadsLikePlainPcm) {
  Bytes payload;
  payload.str("roifxvmc").zeros(3).str("Wide            ").zeros(620 - 27);
  Bytes eight;
  eight.str("data").le32(4).u8(0x80).u8(0xC0).u8(0x40).u8(0xFF);
  const struct {
    const char* name;
    Bytes file;
    std::vector<int16_t> want;
  } cases[] = {
      {"16-bit mono",
       Riff({ExtensibleFmt(1, 16, 1), RawChunk("RLND", payload), DataChunk({7, -7, 300})}),
       {7, -7, 300}},
      {"16-bit stereo",
       Riff({ExtensibleFmt(2, 16, 1), RawChunk("RLND", payload), DataChunk({1, 2, 3, 4})}),
       {1, 2, 3, 4}},
      {"8-bit mono", Riff({ExtensibleFmt(1, 8, 1), RawChunk("RLND", payload), eight}), {0, 16384, -16384, 32512}},
      {"float sub-format", Riff({ExtensibleFmt(1, 16, 3), RawChunk("RLND", payload), DataChunk({1, 2})}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "wide.wav";
    WriteBytesTo(path, c.file.b);
    FreshEngine();
    EXPECT_EQ(SampleLoadWav(path, 1, 1), c.want.empty() ? 0 : 1);
    EXPECT_EQ(VoiceSamples(SampleTempLoad), c.want);
    EXPECT_EQ(SampleLoadWav(path, 0, 0), c.want.empty() ? 0 : 1);
    if (c.want.empty()) continue;
    EXPECT_EQ(VoiceSamples(Sample[0]), c.want);
    EXPECT_EQ(SampleName[0], "Wide");
    // libsndfile, the outside judge, reads the same file as the same samples.
    FreshEngine();
    ASSERT_EQ(SampleLoad(path), 1);
    EXPECT_EQ(SampleName[0], "Wide");
    EXPECT_EQ(VoiceSamples(Sample[0]), c.want);
  }
}
